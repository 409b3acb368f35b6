#pragma once

#include "chat/markdown/MarkdownTable.h"
#include "ui/conversation/ActionSummary.h"
#include "ui/conversation/MediaItem.h"
#include "ui/conversation/MessageAttachment.h"
#include "ui/conversation/RowPayload.h"

#include <QtCore/QString>

#include <optional>
#include <type_traits>
#include <vector>

namespace velmorix::ui {

// One row of the conversation list: a piece of one message. A user message is one row; an
// assistant message is its steps, one row per leaf Markdown block (quotes and lists flattened
// into the containers each block sits in; long code, paragraphs and tables cut at line ends into
// several rows), one row per media item and a tail. Rows are values: the list tells a row changed
// only when its value differs.
struct ConversationRow
{
    enum class Kind { User, Steps, Heading, Paragraph, Code, Math, Rule, Table, Media, Tail };

    // A quote or a list item a block sits in, outermost first.
    struct Container
    {
        enum class Type { Quote, ListItem };
        // A list's marker, drawn only on the first row of its item.
        enum class Marker { None, Bullet, Number, Checked, Unchecked };

        Type type = Type::Quote;
        // The list's marker column (points; the same for every item of one list).
        double markerWidth = 0;
        Marker marker = Marker::None;
        // "7." for a numbered item's first row.
        QString number;
        // The row above is in the same quote or item, so a quote bar runs on without a break.
        bool joinsAbove = false;

        friend bool operator==(const Container &, const Container &) = default;
    };

    // Unique within the list: the message's key (its id, or id#n for a repeated id), "/" and the
    // piece's name.
    QString key;
    QString messageID;
    Kind kind = Kind::Paragraph;
    // Space above the row (points): between messages, between an assistant message's parts,
    // between blocks at the top level and inside quotes and list items.
    double gapAbove = 0;
    std::vector<Container> containers;

    // User: the text as sent. Heading, Paragraph: inline Markdown. Code, Math: verbatim.
    QString text;
    // Heading: 1 to 6.
    int level = 0;
    // Code: the fence's language.
    std::optional<QString> language;
    // A cut piece of a longer code block, paragraph or table: the block goes on in the row above
    // or below (the row draws no top or bottom edge there; only the first piece has the code
    // header and the table header).
    bool continuesAbove = false;
    bool continuesBelow = false;
    // Table: the header (first piece only), alignments and this piece's rows.
    RowPayload<chat::MarkdownTable> table;

    // User: the attachment chips. Tail: the reply's files.
    std::vector<MessageAttachment> attachments;
    // Steps: the tool steps.
    std::vector<ActionSummary> actions;
    // Media: the item.
    RowPayload<MediaItem> media;
    // Tail: the thinking indicator (and whether the reply has text), the footnote, the copy
    // button (the text to copy is asked of the list when pressed, never kept in the row).
    bool showsIndicator = false;
    bool indicatorHasText = false;
    std::optional<QString> footnote;
    bool showsCopy = false;

    friend bool operator==(const ConversationRow &, const ConversationRow &) = default;
};

// The list grows by moving rows, never by copying them.
static_assert(std::is_nothrow_move_constructible_v<ConversationRow>);

} // namespace velmorix::ui
