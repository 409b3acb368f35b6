#include "chat/markdown/StreamingMarkdown.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// The end of the line of `text` that starts at `from`: its line break, or the text's end.
qsizetype lineEnd(QStringView text, qsizetype from)
{
    const qsizetype newline = text.indexOf(u'\n', from);
    return newline < 0 ? text.size() : newline;
}

// A whole line without its line break ("\r\n" or "\n").
QStringView wholeLine(QStringView text, qsizetype start, qsizetype newline)
{
    qsizetype end = newline;
    if (end > start && text[end - 1] == u'\r')
        --end;
    return text.sliced(start, end - start);
}

// Just after the last character of [from, end) that is not white space; `from` when none is.
qsizetype contentEnd(QStringView text, qsizetype from, qsizetype end)
{
    while (end > from && MarkdownParser::isWhiteSpace(text[end - 1]))
        --end;
    return end;
}

} // namespace

void StreamingMarkdown::ClosingLine::take(QChar c, char16_t fence, qsizetype length)
{
    switch (phase) {
    case Phase::Lead:
        if (c == fence) {
            phase = Phase::Run;
            run = 1;
        } else if (c != u' ') {
            phase = Phase::Never;
        }
        return;
    case Phase::Run:
        if (c == fence)
            ++run;
        else
            phase = c == u' ' && run >= length ? Phase::Trail : Phase::Never;
        return;
    case Phase::Trail:
        if (c != u' ')
            phase = Phase::Never;
        return;
    case Phase::Never:
        return;
    }
}

bool StreamingMarkdown::ClosingLine::closes(qsizetype length) const
{
    return (phase == Phase::Run && run >= length) || phase == Phase::Trail;
}

void StreamingMarkdown::clear()
{
    *this = StreamingMarkdown();
}

bool StreamingMarkdown::setText(QStringView text)
{
    if (text.size() >= m_text.size() && text.startsWith(m_text)) {
        append(text.sliced(m_text.size()));
        return true;
    }
    clear();
    append(text);
    return false;
}

void StreamingMarkdown::append(QStringView delta)
{
    m_unchanged = m_blocks.size();
    if (delta.isEmpty())
        return;
    const qsizetype from = m_text.size();
    m_text.append(delta);
    if (m_openMath && closesOpenMath(from)) {
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(m_openMath->block), m_blocks.end());
        m_fixed = m_openMath->block;
        m_checkpoint = m_openMath->from;
        m_openMath.reset();
        m_mode = Mode::Parse;
    }
    if (const qsizetype newline = delta.lastIndexOf(u'\n'); newline >= 0)
        m_lastLine = from + newline + 1;
    m_unchanged = std::min(m_unchanged, m_fixed);
    const bool grown = (m_mode == Mode::Fence && growFence(from)) ||
                       (m_mode == Mode::Paragraph && growParagraph(from));
    if (!grown)
        parseTail();
}

// Whether a line that the text from `from` on completes or lengthens closes the open math. A
// whole line is read once, when its line break comes; the last line only where it changed,
// since only its last two characters that are not white space count.
bool StreamingMarkdown::closesOpenMath(qsizetype from) const
{
    const QStringView text = m_text;
    qsizetype start = m_lastLine;
    for (qsizetype newline = text.indexOf(u'\n', from); newline >= 0;
         newline = text.indexOf(u'\n', newline + 1)) {
        if (MarkdownParser::closesMath(wholeLine(text, start, newline), m_openMath->kinds))
            return true;
        start = newline + 1;
    }
    const qsizetype changed = std::max(start, from);
    if (contentEnd(text, changed, text.size()) == changed)
        return false;
    const qsizetype tail = std::max(start, from - 1);
    return MarkdownParser::closesMath(text.sliced(tail), m_openMath->kinds);
}

void StreamingMarkdown::parseTail()
{
    MarkdownParser::Settled settled;
    std::vector<MarkdownBlock> tail =
        MarkdownParser::parse(QStringView(m_text).sliced(m_checkpoint), settled);
    take(std::move(tail), settled, m_checkpoint);
    follow();
}

// Puts the blocks of a parse of the text from `origin` on after the checkpoint, and moves the
// checkpoint past those that settled.
void StreamingMarkdown::take(std::vector<MarkdownBlock> tail,
                             const MarkdownParser::Settled &settled, qsizetype origin)
{
    m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(m_fixed), m_blocks.end());
    if (!m_openMath)
        m_settled = m_fixed + settled.blocks;
    if (settled.openMath != 0) {
        if (m_openMath)
            m_openMath->kinds |= settled.openMath;
        else
            m_openMath = OpenMath{origin + settled.end, m_fixed + settled.blocks, settled.openMath};
    }
    m_fixed += settled.provisionalBlocks;
    if (settled.provisionalEnd > 0)
        m_checkpoint = origin + settled.provisionalEnd;
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(tail.begin()),
                    std::make_move_iterator(tail.end()));
}

// Chooses how the next text is taken, from the blocks after the checkpoint.
void StreamingMarkdown::follow()
{
    m_mode = Mode::Parse;
    const std::size_t unsettled = m_blocks.size() - m_fixed;
    if (unsettled == 0)
        return;
    const MarkdownBlock &first = m_blocks[m_fixed];
    if (const auto *code = first.as<MarkdownBlock::Code>()) {
        if (unsettled == 1 && followFence(*code))
            m_mode = Mode::Fence;
    } else if (const auto *paragraph = first.as<MarkdownBlock::Paragraph>()) {
        followParagraph(*paragraph, unsettled);
        m_mode = Mode::Paragraph;
    }
}

// The opening line must be whole: its info string, and whether it opens a fence at all, may
// still change. The code is then read again character by character, which also checks the
// character-wise reading against the parse.
bool StreamingMarkdown::followFence(const MarkdownBlock::Code &code)
{
    const QStringView text = m_text;
    const qsizetype newline = text.indexOf(u'\n', m_checkpoint);
    if (newline < 0)
        return false;
    Fence fence;
    qsizetype at = m_checkpoint;
    while (text[at] == u' ')
        ++at;
    fence.indent = at - m_checkpoint;
    fence.character = text[at].unicode();
    const qsizetype run = at;
    while (text[at] == fence.character)
        ++at;
    fence.length = at - run;
    fence.language = code.language;
    fence.lineStart = newline + 1;
    const MarkdownBlock parsed = m_blocks.back();
    m_fence = std::move(fence);
    // No whole line closes it, or it would have settled.
    if (!growFence(newline + 1)) {
        m_blocks.push_back(parsed);
        return false;
    }
    Q_ASSERT(m_blocks.back() == parsed);
    return true;
}

bool StreamingMarkdown::growFence(qsizetype from)
{
    Fence &fence = m_fence;
    const QStringView text = m_text;
    // Let the block go first, so that the code is changed in place.
    m_blocks.pop_back();
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            const bool returnBefore = i > fence.lineStart && text[i - 1] == u'\r';
            if ((returnBefore ? fence.beforeLast : fence.line).closes(fence.length)) {
                m_fence = Fence();
                return false;
            }
            if (returnBefore)
                fence.code.chop(1);
            fence.code.append(u'\n');
            fence.lineStart = i + 1;
            fence.firstLine = false;
            fence.codeBefore = fence.code.size();
            fence.dropped = 0;
            fence.line = {};
            fence.beforeLast = {};
            continue;
        }
        fence.beforeLast = fence.line;
        fence.line.take(c, fence.character, fence.length);
        // The opening's indentation is taken off every line, as far as it has spaces.
        if (c == u' ' && fence.dropped == i - fence.lineStart && fence.dropped < fence.indent)
            ++fence.dropped;
        else if (!fence.closing)
            fence.code.append(c);
        const bool closing = fence.line.closes(fence.length);
        if (closing == fence.closing)
            continue;
        fence.closing = closing;
        if (closing) {
            fence.code.truncate(fence.firstLine ? 0 : fence.codeBefore - 1);
        } else {
            if (!fence.firstLine)
                fence.code.append(u'\n');
            const qsizetype start = fence.lineStart + fence.dropped;
            fence.code.append(text.sliced(start, i + 1 - start));
        }
    }
    m_blocks.push_back(MarkdownBlock::Code{fence.language, fence.code, fence.closing});
    return true;
}

void StreamingMarkdown::followParagraph(const MarkdownBlock::Paragraph &paragraph,
                                        std::size_t unsettled)
{
    m_paragraph = Paragraph{paragraph.text, 0, 0, m_checkpoint};
    const std::size_t lines = std::size_t(paragraph.text.count(u'\n')) + 1;
    certify(lines);
    checkGrowing(unsettled, lines);
}

// Fixes the paragraph's lines after the certain ones, up to its `lines` lines in all, for as
// long as each is whole and no later text can make it a table's header: the parse put it in the
// paragraph, and what could still take it out is the line after it becoming a delimiter row.
// Display math opened on the paragraph's first line is watched apart.
void StreamingMarkdown::certify(std::size_t lines)
{
    Paragraph &paragraph = m_paragraph;
    const QStringView text = m_text;
    while (paragraph.certainLines < lines) {
        const qsizetype newline = text.indexOf(u'\n', paragraph.certainEnd);
        if (newline < 0)
            return;
        const QStringView line = text.sliced(paragraph.certainEnd, newline - paragraph.certainEnd);
        if (line.contains(u'|') && text.indexOf(u'\n', newline + 1) < 0) {
            // The next line is the last: what it holds begins it, but for a "\r" at its end that
            // a line break may still take.
            QStringView next = text.sliced(newline + 1);
            if (next.endsWith(u'\r'))
                next.chop(1);
            if (!MarkdownParser::staysParagraphText(next, false))
                return;
        }
        paragraph.certainLength =
            lineEnd(paragraph.text, paragraph.certainLines == 0 ? 0 : paragraph.certainLength + 1);
        ++paragraph.certainLines;
        paragraph.certainEnd = newline + 1;
    }
}

// The paragraph grows without a parse while it is the last block, its last line is the text's
// and every line before it is certain, and nothing added to the line can make it other than
// paragraph text.
void StreamingMarkdown::checkGrowing(std::size_t unsettled, std::size_t lines)
{
    Paragraph &paragraph = m_paragraph;
    paragraph.growing = false;
    if (unsettled != 1 || paragraph.certainLines + 1 != lines || paragraph.certainEnd != m_lastLine)
        return;
    const QStringView line = QStringView(m_text).sliced(m_lastLine);
    if (!MarkdownParser::staysParagraphText(line, lines == 1))
        return;
    paragraph.growing = true;
    paragraph.contentEnd = contentEnd(m_text, m_lastLine, m_text.size());
}

bool StreamingMarkdown::growParagraph(qsizetype from)
{
    Paragraph &paragraph = m_paragraph;
    const QStringView text = m_text;
    if (paragraph.growing && !text.sliced(from).contains(u'\n')) {
        m_blocks.pop_back();
        const qsizetype end = contentEnd(text, from, text.size());
        if (end > from) {
            paragraph.text.append(text.sliced(paragraph.contentEnd, end - paragraph.contentEnd));
            paragraph.contentEnd = end;
        }
        m_blocks.push_back(MarkdownBlock::Paragraph{paragraph.text});
        return true;
    }
    if (paragraph.certainLines == 0)
        return false;
    // What follows the certain lines reads the same after a paragraph line of one letter, which
    // neither ends a paragraph nor heads a table.
    m_scratch.clear();
    m_scratch.append(u"a\n"_s);
    m_scratch.append(text.sliced(paragraph.certainEnd));
    MarkdownParser::Settled settled;
    std::vector<MarkdownBlock> tail = MarkdownParser::parse(m_scratch, settled);
    const QString rest = tail.front().as<MarkdownBlock::Paragraph>()->text;
    m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(m_fixed), m_blocks.end());
    paragraph.text.truncate(paragraph.certainLength);
    paragraph.text.append(QStringView(rest).sliced(1));
    tail.front() = MarkdownBlock::Paragraph{paragraph.text};
    if (settled.provisionalBlocks > 0) {
        take(std::move(tail), settled, paragraph.certainEnd - 2);
        follow();
        return true;
    }
    const std::size_t unsettled = tail.size();
    const std::size_t lines = paragraph.certainLines + std::size_t(rest.count(u'\n'));
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(tail.begin()),
                    std::make_move_iterator(tail.end()));
    certify(lines);
    checkGrowing(unsettled, lines);
    return true;
}

} // namespace velmorix::chat
