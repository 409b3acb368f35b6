#include "ui/conversation/MessageRows.h"

#include "ui/conversation/BlockRows.h"
#include "ui/conversation/ConversationMessage.h"
#include "ui/conversation/OccurrenceKeys.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

ConversationRow row(const QString &messageKey, const ConversationMessage &message,
                    ConversationRow::Kind kind, const QString &piece)
{
    ConversationRow value;
    value.key = messageKey + u'/' + piece;
    value.messageID = message.id;
    value.kind = kind;
    return value;
}

} // namespace

ConversationRow MessageRows::user(const QString &messageKey, const ConversationMessage &message)
{
    ConversationRow value = row(messageKey, message, ConversationRow::Kind::User, u"user"_s);
    value.gapAbove = RowGaps::betweenMessages;
    value.text = message.text;
    value.attachments = message.attachments;
    return value;
}

std::vector<ConversationRow> MessageRows::head(const QString &messageKey,
                                               const ConversationMessage &message)
{
    if (message.actions.empty())
        return {};
    ConversationRow value = row(messageKey, message, ConversationRow::Kind::Steps, u"steps"_s);
    value.gapAbove = RowGaps::betweenMessages;
    value.actions = message.actions;
    return {std::move(value)};
}

std::vector<ConversationRow> MessageRows::parts(const QString &messageKey,
                                                const ConversationMessage &message, bool hasText,
                                                bool rowsAbove)
{
    std::vector<ConversationRow> rows;
    const double firstGap = rowsAbove ? RowGaps::betweenParts : RowGaps::betweenMessages;
    // Media rows are named by their items' ids, so a card keeps its place while items come.
    const QStringList mediaKeys = keyedByOccurrence(message.media);
    for (std::size_t i = 0; i < message.media.size(); ++i) {
        ConversationRow value = row(messageKey, message, ConversationRow::Kind::Media,
                                    u"media:"_s + mediaKeys.at(qsizetype(i)));
        value.gapAbove = i == 0 ? firstGap : RowGaps::betweenMedia;
        value.media = message.media[i];
        rows.push_back(std::move(value));
    }

    ConversationRow tail = row(messageKey, message, ConversationRow::Kind::Tail, u"tail"_s);
    const bool isGenerating =
        std::any_of(message.media.cbegin(), message.media.cend(), [](const MediaItem &item) {
            return item.state.is<MediaItem::State::Generating>();
        });
    tail.attachments = message.files;
    tail.showsIndicator = message.isStreaming && !isGenerating;
    tail.indicatorHasText = tail.showsIndicator && hasText;
    tail.footnote = message.footnote;
    tail.showsCopy = !message.isStreaming && hasText;
    if (tail.attachments.empty() && !tail.showsIndicator && !tail.footnote && !tail.showsCopy)
        return rows;
    tail.gapAbove = rowsAbove || !rows.empty() ? RowGaps::betweenParts : RowGaps::betweenMessages;
    rows.push_back(std::move(tail));
    return rows;
}

} // namespace velmorix::ui
