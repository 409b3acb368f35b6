#pragma once

#include "chat/markdown/MarkdownBlock.h"

#include <QtCore/QStringView>

#include <vector>

namespace velmorix::chat {

// Splits Markdown text into blocks (fenced code, display math, headings, rules, quotes, lists,
// pipe tables, paragraphs); inline Markdown stays in the texts. A pure function: no state, any
// thread, never fails. The text may be the unfinished part of a streaming reply.
class MarkdownParser final
{
public:
    // Quotes and list items nest at most this deep; deeper markers stay in the text of the
    // innermost block, so hostile input cannot exhaust the stack. Beside it a budget of line
    // placements into containers (eight per line of the text, plus 4096) keeps the work linear
    // with a small factor however the markers are stacked; past it, markers are text too.
    static constexpr int maximumNesting = 32;

    static std::vector<MarkdownBlock> parse(QStringView text);

    MarkdownParser() = delete;
};

} // namespace velmorix::chat
