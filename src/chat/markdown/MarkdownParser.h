#pragma once

#include "chat/markdown/MarkdownBlock.h"

#include <QtCore/QStringView>

#include <cstddef>
#include <vector>

namespace velmorix::chat {

// Splits Markdown text into blocks (fenced code, display math, headings, rules, quotes, lists,
// pipe tables, paragraphs); inline Markdown stays in the texts. A pure function: no state, any
// thread, never fails. The text may be the unfinished part of a streaming reply.
class MarkdownParser final
{
public:
    // Quotes and list items nest at most this deep; deeper markers stay in the text of the
    // innermost block, so hostile input cannot exhaust the stack. Beside it each quote and each
    // list item at the top level has a budget of line placements into the containers inside it
    // (eight per line it holds, plus 4096); past it, markers are text too. The budget keeps the
    // work linear with a small factor however the markers are stacked, and being the block's
    // own, it leaves each top-level block a function of its own lines.
    static constexpr int maximumNesting = 32;

    // Kinds of display math: "$$" and "\[".
    enum MathDelimiter : unsigned { Dollars = 1, Brackets = 2 };

    // What of a text that may still grow at its end no longer text can change: its first
    // `blocks` blocks, which end before offset `end`, the start of a line. When display math
    // opens on the next block's first line with nothing to close it yet (`openMath`, the kinds
    // as MathDelimiter bits), the first `provisionalBlocks` blocks, before `provisionalEnd`,
    // stay as long as no later line closes it; otherwise these equal the settled ones.
    struct Settled
    {
        std::size_t blocks = 0;
        qsizetype end = 0;
        unsigned openMath = 0;
        std::size_t provisionalBlocks = 0;
        qsizetype provisionalEnd = 0;
    };

    static std::vector<MarkdownBlock> parse(QStringView text);
    // The same blocks, and what of them stays however the text goes on. parse(text.sliced(end))
    // gives the blocks after the settled ones, for this text and every longer one.
    static std::vector<MarkdownBlock> parse(QStringView text, Settled &settled);

    // Whether every line that begins with `prefix` (which holds no line break) reads as
    // paragraph text at the top level, whatever else it holds: it is not blank and starts no
    // block, as a paragraph's first line when `first`, else as a continuation line, which must
    // also be no table's delimiter row. It lets a paragraph that ends a growing text take more
    // of its last line without a parse.
    static bool staysParagraphText(QStringView prefix, bool first);
    // Whether a whole line closes display math of the given kinds (MathDelimiter bits).
    static bool closesMath(QStringView line, unsigned kinds);
    // White space as the parser trims lines: U+0020, tab and the other Unicode space
    // separators; never a line break.
    static bool isWhiteSpace(QChar c);

    MarkdownParser() = delete;
};

} // namespace velmorix::chat
