#pragma once

#include "ui/conversation/ConversationRow.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstddef>
#include <vector>

namespace velmorix::chat {
class MarkdownBlock;
} // namespace velmorix::chat

namespace velmorix::ui {

// Space above rows (points).
struct RowGaps
{
    static constexpr double betweenMessages = 24;
    // Between an assistant message's parts (steps, text, media, the tail) and between its
    // top-level blocks.
    static constexpr double betweenParts = 14;
    // Between blocks inside a quote or a list item, and between list items.
    static constexpr double nested = 8;
    static constexpr double betweenMedia = 12;
};

// The rows of one top-level Markdown block of an assistant message: one row per leaf block
// (heading, paragraph, code, math, rule, table), quotes and lists flattened into the containers
// each leaf sits in. Code, paragraphs and tables longer than `maxLines` lines or `maxCharacters`
// characters are cut into several rows at line ends, so that no row holds a text too long to lay
// out at once.
class BlockRows final
{
public:
    static constexpr qsizetype maxLines = 200;
    static constexpr qsizetype maxCharacters = 8 * 1024;

    // Where the rows go: their message, the block's index among the top-level blocks and the
    // space above its first row.
    struct Place
    {
        QString messageKey;
        QString messageID;
        std::size_t index = 0;
        double gapAbove = RowGaps::betweenParts;
    };

    // One piece of a text cut at line ends: [start, end), the line break after it left out.
    struct Piece
    {
        qsizetype start = 0;
        qsizetype end = 0;
        friend bool operator==(const Piece &, const Piece &) = default;
    };

    static std::vector<ConversationRow> rows(const chat::MarkdownBlock &block, const Place &place);

    // The pieces of `text` from `from` (the start of a line) on. A piece ends after the line that
    // brings it to `maxLines` lines or to `maxCharacters` characters; it is never empty of lines,
    // and pieces joined with "\n" give the text back. A cut depends only on the text before it,
    // so a text that grows at its end keeps its earlier cuts.
    static std::vector<Piece> cut(QStringView text, qsizetype from = 0);

    // The rows of pieces `firstPiece`… of a top-level code block or paragraph whose text is cut
    // at `pieces` (those from `firstPiece` on, as cut() gives them).
    static std::vector<ConversationRow> textPieceRows(const chat::MarkdownBlock &block,
                                                      const Place &place,
                                                      const std::vector<Piece> &pieces,
                                                      std::size_t firstPiece);

    // Whether a top-level block's rows are cut pieces of its own text, as textPieceRows() makes
    // them: a code block or a paragraph.
    static bool isCutText(const chat::MarkdownBlock &block);

    BlockRows() = delete;
};

} // namespace velmorix::ui
