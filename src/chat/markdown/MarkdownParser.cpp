#include "chat/markdown/MarkdownParser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace velmorix::chat {
namespace {

// Spaces, tabs and the other Unicode space separators (general category Zs, all in the BMP and
// spelled out to keep the lookup off the hot path); line breaks are not white space here.
bool isWhite(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || c == u'\t';
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhite(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhite(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

// Qt 6.4 looks for a single character through its substring search, whose set-up costs more
// than these short lines take to scan.
qsizetype find(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *data = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}

bool has(QStringView text, char16_t c)
{
    return find(text, c) >= 0;
}

bool startsWith(QStringView text, qsizetype at, char16_t a, char16_t b)
{
    return at + 1 < text.size() && text[at] == a && text[at + 1] == b;
}

bool endsWith(QStringView text, char16_t a, char16_t b)
{
    return text.size() >= 2 && text[text.size() - 2] == a && text[text.size() - 1] == b;
}

// A line seen through the containers around it: a view into the caller's text, so stripping a
// quote marker or an item's indentation costs nothing, with the facts every rule asks first.
struct Line
{
    QStringView text;
    qsizetype lead = 0; // leading U+0020 characters; a tab is never indentation
    bool blank = false;

    char16_t at(qsizetype index) const { return index < text.size() ? text[index].unicode() : 0; }
};

Line makeLine(QStringView text)
{
    Line line{text};
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    line.lead = i;
    while (i < text.size() && isWhite(text[i].unicode()))
        ++i;
    line.blank = i == text.size();
    return line;
}

// Only ever drops spaces, so blankness stays and no rescan is needed.
Line dropSpaces(const Line &line, qsizetype count)
{
    return Line{line.text.sliced(count), line.lead - count, line.blank};
}

struct ListMarker
{
    qsizetype indent = 0;
    qsizetype contentIndent = 0;
    std::optional<int> number;
    char16_t delimiter = u'-';
    QStringView content;
};

struct Fence
{
    char16_t character = u'`';
    qsizetype length = 0;
    qsizetype indent = 0;
    QStringView info;
};

std::optional<Fence> openingFence(const Line &line)
{
    if (line.lead > 3)
        return {};
    const char16_t c = line.at(line.lead);
    if (c != u'`' && c != u'~')
        return {};
    qsizetype end = line.lead;
    while (line.at(end) == c)
        ++end;
    if (end - line.lead < 3)
        return {};
    const QStringView info = trimmed(line.text.sliced(end));
    if (c == u'`' && has(info, u'`'))
        return {};
    return Fence{c, end - line.lead, line.lead, info};
}

bool isClosingFence(const Line &line, const Fence &fence)
{
    qsizetype end = line.lead;
    while (line.at(end) == fence.character)
        ++end;
    if (end - line.lead < fence.length)
        return false;
    for (qsizetype i = end; i < line.text.size(); ++i) {
        if (line.text[i] != u' ')
            return false;
    }
    return true;
}

std::optional<MarkdownBlock::Heading> heading(const Line &line)
{
    if (line.lead > 3)
        return {};
    // A run of seven is no heading: the run is read no further, however long it is.
    qsizetype end = line.lead;
    while (end - line.lead < 7 && line.at(end) == u'#')
        ++end;
    const int level = int(end - line.lead);
    if (level < 1 || level > 6 || (end < line.text.size() && line.text[end] != u' '))
        return {};
    QStringView text = trimmed(line.text.sliced(end));
    qsizetype run = text.size();
    while (run > 0 && text[run - 1] == u'#')
        --run;
    // A closing run counts only after a space: "C#" keeps its "#", and a text of "#" alone stays.
    if (run < text.size() && run > 0 && text[run - 1] == u' ')
        text = trimmed(text.first(run));
    return MarkdownBlock::Heading{level, text.toString()};
}

bool isRule(const Line &line)
{
    if (line.lead > 3)
        return false;
    char16_t kind = 0;
    int count = 0;
    for (qsizetype i = line.lead; i < line.text.size(); ++i) {
        const char16_t c = line.text[i].unicode();
        if (c == u' ')
            continue;
        if (kind == 0) {
            if (c != u'-' && c != u'*' && c != u'_')
                return false;
            kind = c;
        } else if (c != kind) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

bool isQuoteLine(const Line &line)
{
    return line.lead <= 3 && line.at(line.lead) == u'>';
}

std::optional<ListMarker> listMarker(const Line &line)
{
    const QStringView text = line.text;
    const qsizetype at = line.lead;
    ListMarker marker;
    marker.indent = at;
    qsizetype length = 0;
    const char16_t first = line.at(at);
    if (first == u'-' || first == u'*' || first == u'+') {
        marker.delimiter = first;
        length = 1;
    } else {
        int value = 0;
        qsizetype digits = 0;
        while (digits < 10 && line.at(at + digits) >= u'0' && line.at(at + digits) <= u'9') {
            value = value * 10 + (line.at(at + digits) - u'0');
            ++digits;
        }
        const char16_t delimiter = line.at(at + digits);
        if (digits == 0 || digits > 9 || (delimiter != u'.' && delimiter != u')'))
            return {};
        marker.number = value;
        marker.delimiter = delimiter;
        length = digits + 1;
    }
    const qsizetype after = at + length;
    if (after < text.size() && text[after] != u' ')
        return {};
    qsizetype spaces = 0;
    while (after + spaces < text.size() && text[after + spaces] == u' ')
        ++spaces;
    if (spaces > 4 || after == text.size())
        spaces = 1;
    marker.contentIndent = at + length + spaces;
    const QStringView rest = text.sliced(after);
    marker.content = rest.sliced(std::min(spaces, rest.size()));
    return marker;
}

// Walks the cells of a table row; `cell` receives each raw cell (untrimmed) and whether it holds
// a backslash. Returns the number of cells, at least one.
template <typename F>
qsizetype walkCells(QStringView line, F &&cell)
{
    QStringView text = trimmed(line);
    if (text.startsWith(u'|'))
        text = text.sliced(1);
    if (text.endsWith(u'|') && !endsWith(text, u'\\', u'|'))
        text.chop(1);
    qsizetype count = 0;
    qsizetype start = 0;
    bool inCode = false;
    bool escaped = false;
    bool hasBackslash = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (escaped) {
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
            hasBackslash = true;
        } else if (c == u'`') {
            inCode = !inCode;
        } else if (c == u'|' && !inCode) {
            cell(text.sliced(start, i - start), hasBackslash);
            ++count;
            start = i + 1;
            hasBackslash = false;
        }
    }
    cell(text.sliced(start), hasBackslash);
    return count + 1;
}

qsizetype cellCount(QStringView line)
{
    return walkCells(line, [](QStringView, bool) {});
}

// Unescapes "\|"; every other escape keeps its backslash. Trimming first is the same as trimming
// after, since neither character of an escape is changed into or out of white space.
QString cellText(QStringView raw, bool hasBackslash)
{
    const QStringView text = trimmed(raw);
    if (!hasBackslash)
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            if (text[i + 1] != u'|')
                out += text[i];
            out += text[++i];
        } else {
            out += text[i];
        }
    }
    return out;
}

QStringList tableCells(QStringView line)
{
    QStringList cells;
    walkCells(line, [&](QStringView raw, bool hasBackslash) {
        cells.append(cellText(raw, hasBackslash));
    });
    return cells;
}

std::optional<std::vector<MarkdownTable::Alignment>> delimiterRow(const Line &line)
{
    if (!has(line.text, u'-'))
        return {};
    std::vector<MarkdownTable::Alignment> alignments;
    bool valid = true;
    walkCells(line.text, [&](QStringView raw, bool) {
        QStringView cell = trimmed(raw);
        const bool leadingColon = cell.startsWith(u':');
        const bool trailingColon = cell.endsWith(u':');
        while (cell.startsWith(u':'))
            cell = cell.sliced(1);
        while (cell.endsWith(u':'))
            cell.chop(1);
        if (cell.isEmpty() ||
            std::any_of(cell.begin(), cell.end(), [](QChar c) { return c != u'-'; }))
            valid = false;
        alignments.push_back(leadingColon && trailingColon ? MarkdownTable::Alignment::Center
                             : trailingColon               ? MarkdownTable::Alignment::Trailing
                                                           : MarkdownTable::Alignment::Leading);
    });
    if (!valid)
        return {};
    return alignments;
}

// Whether some line beginning with `prefix` (a line break never follows within it) starts a
// block at the top level: as a block's first line when `first`, else as a paragraph's
// continuation line. Each rule is asked whether more characters could still satisfy it.
bool mayStartBlock(QStringView prefix, bool first)
{
    qsizetype lead = 0;
    while (lead < prefix.size() && prefix[lead] == u' ')
        ++lead;
    const QStringView rest = prefix.sliced(lead);
    if (rest.isEmpty())
        return true;
    const char16_t c = rest[0].unicode();
    const auto run = [&rest](char16_t of, qsizetype limit) {
        qsizetype length = 0;
        while (length < rest.size() && length < limit && rest[length] == of)
            ++length;
        return length;
    };
    if (lead <= 3) {
        if (c == u'#') {
            const qsizetype length = run(u'#', 7);
            if (length < 7 && (length == rest.size() || rest[length] == u' '))
                return true;
        }
        if (c == u'`' || c == u'~') {
            const qsizetype length = run(c, PTRDIFF_MAX);
            if (length == rest.size() ||
                (length >= 3 && (c == u'~' || !has(rest.sliced(length), u'`'))))
                return true;
        }
        if ((c == u'-' || c == u'*' || c == u'_') &&
            std::all_of(rest.begin(), rest.end(), [c](QChar x) { return x == c || x == u' '; }))
            return true;
        if (c == u'>')
            return true;
    }
    if (c == u'-' || c == u'*' || c == u'+')
        return rest.size() == 1 || rest[1] == u' ';
    if (c >= u'0' && c <= u'9') {
        int value = 0;
        qsizetype digits = 0;
        while (digits < rest.size() && digits < 10 && rest[digits] >= u'0' && rest[digits] <= u'9')
            value = value * 10 + (rest[digits++].unicode() - u'0');
        if (digits > 9)
            return false;
        // Only an item numbered 1 interrupts a paragraph; a run of zeros may still grow into
        // one.
        if (digits == rest.size())
            return first || value <= 1;
        const char16_t delimiter = rest[digits].unicode();
        if ((delimiter == u'.' || delimiter == u')') &&
            (digits + 1 == rest.size() || rest[digits + 1] == u' '))
            return first || value == 1;
    }
    if (first) {
        // Display math opens only at a block's start.
        qsizetype begin = 0;
        while (begin < prefix.size() && isWhite(prefix[begin].unicode()))
            ++begin;
        const QStringView opening =
            prefix.sliced(begin).first(std::min<qsizetype>(2, prefix.size() - begin));
        if (opening == u"$$" || opening == u"\\[" || opening == u"$" || opening == u"\\")
            return true;
    }
    return false;
}

// Whether some line beginning with `prefix` is a table's delimiter row: every other character
// makes a cell more than dashes and colons.
bool mayBeDelimiterRow(QStringView prefix)
{
    return std::all_of(prefix.begin(), prefix.end(), [](QChar c) {
        return c == u'-' || c == u':' || c == u'|' || isWhite(c.unicode());
    });
}

// Joins views with "\n" in one allocation.
QString joinLines(const std::vector<QStringView> &pieces)
{
    if (pieces.empty())
        return {};
    qsizetype size = qsizetype(pieces.size()) - 1;
    for (const QStringView piece : pieces)
        size += piece.size();
    QString out(size, Qt::Uninitialized);
    QChar *cursor = out.data();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            *cursor++ = u'\n';
        if (!pieces[i].isEmpty())
            std::memcpy(cursor, pieces[i].data(), std::size_t(pieces[i].size()) * sizeof(QChar));
        cursor += pieces[i].size();
    }
    return out;
}

// One parse. Every line, and every shortened form of a line that a container hands to its
// content, is stored once in an arena of compact entries (positions in the text); the line lists
// of nested levels hold indices into it, and the document's own lines are the arena's first
// entries in order. A line that passes unchanged into nested containers (a lazy continuation)
// therefore costs one index per level, and what is learnt about it once (whether it starts a
// block) holds at every level. The arena grows while levels hold positions into it: keep
// indices, never references, across anything that may add a line.
template <typename Index>
class BlockParser
{
public:
    BlockParser() : m_lists(MarkdownParser::maximumNesting + 1) {}

    // With `settled`, also works out what of the blocks a longer text keeps.
    std::vector<MarkdownBlock> parseDocument(QStringView text,
                                             MarkdownParser::Settled *settled = nullptr)
    {
        m_text = text.data();
        // Branch-free, so the compiler vectorises it.
        std::size_t count = 1;
        const char16_t *data = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i)
            count += data[i] == u'\n';
        m_arena.reserve(count + count / 2 + 1);
        add(Line{QStringView(), 0, true}); // the empty line of list items
        if (settled)
            m_lineStarts.reserve(count);
        qsizetype start = 0;
        while (true) {
            if (settled)
                m_lineStarts.push_back(start);
            const qsizetype newline = find(text, u'\n', start);
            if (newline < 0) {
                add(makeLine(text.sliced(start)));
                break;
            }
            // "\r\n" ends a line as "\n" does; a lone "\r" stays in its line.
            qsizetype end = newline;
            if (end > start && text[end - 1] == u'\r')
                --end;
            add(makeLine(text.sliced(start, end - start)));
            start = newline + 1;
        }
        m_phase = settled ? Phase::Settling : Phase::Done;
        std::vector<MarkdownBlock> blocks = parseBlocks(nullptr, count, 0);
        if (settled) {
            settled->blocks = m_settledBlocks;
            settled->end = m_lineStarts[m_settledLine];
            settled->openMath = m_openMathKinds;
            settled->provisionalBlocks = m_provisionalBlocks;
            settled->provisionalEnd = m_lineStarts[m_provisionalLine];
        }
        return blocks;
    }

private:
    static constexpr Index emptyLine = 0;
    static constexpr std::uint8_t blankFlag = 1;
    static constexpr std::uint8_t startsBlockKnown = 2;
    static constexpr std::uint8_t startsBlockFlag = 4;

    struct Entry
    {
        Index offset = 0;
        Index size = 0;
        Index lead = 0;
        std::uint8_t flags = 0;
    };

    // The state of one list of lines being parsed: the position, and what earlier forward scans
    // found, so that no line is scanned again from every later position.
    struct Level
    {
        // Indices into the arena; none for the document itself, whose lines come first in it.
        const Index *lines = nullptr;
        std::size_t count = 0;
        int depth = 0;
        std::size_t pos = 0;
        // No line after these positions closes "$$" or "\[" respectively.
        std::array<std::size_t, 2> noMathCloserAfter{SIZE_MAX, SIZE_MAX};
        // Lines strictly between blankRunFrom and blankRunEnd are blank; blankRunEnd is not.
        std::size_t blankRunFrom = SIZE_MAX;
        std::size_t blankRunEnd = 0;

        std::size_t size() const { return count; }
        Index index(std::size_t at) const { return lines ? lines[at] : Index(at + 1); }
    };

    // Quote and list markers open containers at the top level, and inside a top-level container
    // below the nesting limit and while its budget lasts. Every line a container hands to its
    // content costs one unit, so hostile nesting (thousands of lazy lines under many markers)
    // cannot multiply the work by the depth; ordinary documents, nested a few levels, stay far
    // below it.
    bool containers(const Level &level) const
    {
        return level.depth == 0 || (level.depth < MarkdownParser::maximumNesting && m_budget > 0);
    }

    // A top-level container's content starts its own budget: what it holds decides its blocks.
    void spend(const Level &level, std::size_t lines)
    {
        if (level.depth == 0)
            m_budget = std::ptrdiff_t(std::min<std::size_t>(lines, PTRDIFF_MAX / 16)) * 8 + 4096;
        m_budget -= std::ptrdiff_t(lines);
    }

    Index add(const Line &line)
    {
        const Index offset = line.text.isEmpty() ? 0 : Index(line.text.data() - m_text);
        m_arena.push_back(Entry{offset, Index(line.text.size()), Index(line.lead),
                                line.blank ? blankFlag : std::uint8_t(0)});
        return Index(m_arena.size() - 1);
    }

    // By value: the arena may grow while the caller still uses the line.
    Line lineAt(const Level &level, std::size_t at) const
    {
        const Entry &entry = m_arena[level.index(at)];
        return Line{QStringView(m_text + entry.offset, qsizetype(entry.size)),
                    qsizetype(entry.lead), (entry.flags & blankFlag) != 0};
    }

    std::vector<MarkdownBlock> parseBlocks(const Index *lines, std::size_t count, int depth)
    {
        Level level{lines, count, depth};
        std::vector<MarkdownBlock> blocks;
        while (level.pos < level.size()) {
            const Line current = lineAt(level, level.pos);
            const std::size_t before = level.pos;
            m_openMath = 0;
            if (current.blank) {
                ++level.pos;
            } else if (const auto fence = openingFence(current)) {
                blocks.push_back(codeBlock(level, *fence));
            } else if (auto math = mathBlock(level, current)) {
                blocks.push_back(std::move(*math));
            } else if (auto title = heading(current)) {
                blocks.push_back(std::move(*title));
                ++level.pos;
            } else if (isRule(current)) {
                blocks.push_back(MarkdownBlock::Rule{});
                ++level.pos;
            } else if (containers(level) && isQuoteLine(current)) {
                blocks.push_back(quote(level));
            } else if (const auto marker = containers(level) ? listMarker(current) : std::nullopt) {
                blocks.push_back(list(level, *marker));
            } else if (auto grid = table(level)) {
                blocks.push_back(std::move(*grid));
            } else {
                blocks.push_back(paragraph(level));
            }
            Q_ASSERT(level.pos > before);
            if (level.depth == 0 && m_phase != Phase::Done)
                noteSettled(level, before, current.blank ? nullptr : &blocks.back(), blocks.size());
        }
        return blocks;
    }

    // Lines are whole up to the last one, which more text may still lengthen: a block is
    // settled when the lines that made it and the one that ended it are whole. Blank lines after
    // settled blocks settle too.
    void noteSettled(Level &level, std::size_t start, const MarkdownBlock *block, std::size_t count)
    {
        const std::size_t last = level.size() - 1;
        const std::size_t end = level.pos;
        bool settles = false;
        if (!block) {
            settles = start < last;
        } else {
            switch (block->kind()) {
            case MarkdownBlock::Kind::Code:
                settles = block->as<MarkdownBlock::Code>()->closed && end - 1 < last;
                break;
            case MarkdownBlock::Kind::Heading:
            case MarkdownBlock::Kind::Math:
            case MarkdownBlock::Kind::Rule:
                settles = end - 1 < last;
                break;
            case MarkdownBlock::Kind::Quote:
            case MarkdownBlock::Kind::Table:
                settles = end < last;
                break;
            case MarkdownBlock::Kind::Paragraph:
                // A table that starts on the line after it needs its delimiter row whole.
                settles = end < last &&
                          (end + 1 < last || lineAt(level, end).blank || startsBlock(level, end));
                break;
            case MarkdownBlock::Kind::List:
                // Past a blank line the last item goes on if the next line that is not blank is
                // indented enough. The last line may be that line only if it stays not blank: a
                // "\r" at its end may still become part of a line break.
                if (end < last && lineAt(level, end).blank) {
                    const std::size_t next = nextNonBlank(level, end);
                    const QStringView text = lineAt(level, last).text;
                    settles = next < last ||
                              (next == last &&
                               (!text.endsWith(u'\r') || !trimmed(text.chopped(1)).isEmpty()));
                } else {
                    settles = end < last;
                }
                break;
            }
        }
        // Display math that nothing closes yet reads as the blocks it would take in; they hold
        // only as long as no later line closes it.
        if (m_openMath != 0) {
            if (m_phase == Phase::Settling)
                m_phase = Phase::Provisional;
            m_openMathKinds |= m_openMath;
        }
        if (!settles) {
            m_phase = Phase::Done;
            return;
        }
        if (m_phase == Phase::Settling) {
            m_settledBlocks = count;
            m_settledLine = end;
        }
        m_provisionalBlocks = count;
        m_provisionalLine = end;
    }

    // Whether a line interrupts a paragraph or a lazy continuation. Where containers are off,
    // quote and list markers are plain text, so they interrupt nothing either.
    bool startsBlock(const Level &level, std::size_t at)
    {
        if (!containers(level)) {
            const Line line = lineAt(level, at);
            return openingFence(line) || heading(line) || isRule(line);
        }
        std::uint8_t &flags = m_arena[level.index(at)].flags;
        if (!(flags & startsBlockKnown)) {
            const Line line = lineAt(level, at);
            const auto marker = listMarker(line);
            const bool starts =
                openingFence(line) || heading(line) || isRule(line) || isQuoteLine(line) ||
                (marker && !marker->content.isEmpty() && (!marker->number || *marker->number == 1));
            flags |= startsBlockKnown | (starts ? startsBlockFlag : 0);
        }
        return (flags & startsBlockFlag) != 0;
    }

    MarkdownBlock codeBlock(Level &level, const Fence &fence)
    {
        m_pieces.clear();
        bool closed = false;
        for (++level.pos; level.pos < level.size(); ++level.pos) {
            const Line content = lineAt(level, level.pos);
            if (isClosingFence(content, fence)) {
                closed = true;
                ++level.pos;
                break;
            }
            m_pieces.push_back(content.text.sliced(std::min(content.lead, fence.indent)));
        }
        std::optional<QString> language;
        if (!fence.info.isEmpty()) {
            const qsizetype space = find(fence.info, u' ');
            language = (space < 0 ? fence.info : fence.info.first(space)).toString();
        }
        return MarkdownBlock::Code{std::move(language), joinLines(m_pieces), closed};
    }

    std::optional<MarkdownBlock> mathBlock(Level &level, const Line &opening)
    {
        const QStringView text = opening.text;
        qsizetype begin = 0;
        while (begin < text.size() && isWhite(text[begin].unicode()))
            ++begin;
        static constexpr char16_t closers[2][2] = {{u'$', u'$'}, {u'\\', u']'}};
        std::size_t pair = 0;
        if (startsWith(text, begin, u'$', u'$'))
            pair = 0;
        else if (startsWith(text, begin, u'\\', u'['))
            pair = 1;
        else
            return {};
        const char16_t close0 = closers[pair][0];
        const char16_t close1 = closers[pair][1];
        const QStringView rest = trimmed(text).sliced(2);
        if (endsWith(rest, close0, close1)) {
            ++level.pos;
            return MarkdownBlock::Math{trimmed(rest.chopped(2)).toString()};
        }
        // Any later line may still close it, taking in every block up to there.
        if (level.depth == 0)
            m_openMath = 1u << pair;
        // Every later opening would scan the same lines in vain; remember that none closes.
        if (level.pos + 1 >= level.size() || level.pos >= level.noMathCloserAfter[pair])
            return {};
        std::size_t end = level.pos + 1;
        QStringView last;
        for (; end < level.size(); ++end) {
            last = trimmed(lineAt(level, end).text);
            if (endsWith(last, close0, close1))
                break;
        }
        if (end == level.size()) {
            level.noMathCloserAfter[pair] = level.pos;
            return {};
        }
        m_openMath = 0;
        m_pieces.clear();
        if (!rest.isEmpty())
            m_pieces.push_back(rest);
        for (std::size_t i = level.pos + 1; i < end; ++i)
            m_pieces.push_back(lineAt(level, i).text);
        if (last.size() > 2)
            m_pieces.push_back(last.chopped(2));
        level.pos = end + 1;
        // Trimmed of line breaks too, which the lines may still hold as lone "\r".
        return MarkdownBlock::Math{joinLines(m_pieces).trimmed()};
    }

    MarkdownBlock quote(Level &level)
    {
        std::vector<Index> &content = m_lists[std::size_t(level.depth) + 1];
        content.clear();
        for (; level.pos < level.size(); ++level.pos) {
            const Line current = lineAt(level, level.pos);
            if (isQuoteLine(current)) {
                QStringView text = current.text.sliced(current.lead + 1);
                if (text.startsWith(u' '))
                    text = text.sliced(1);
                content.push_back(add(makeLine(text)));
            } else if (current.blank || startsBlock(level, level.pos)) {
                break;
            } else {
                content.push_back(level.index(level.pos));
            }
        }
        spend(level, content.size());
        return MarkdownBlock::Quote{parseBlocks(content.data(), content.size(), level.depth + 1)};
    }

    std::size_t nextNonBlank(Level &level, std::size_t blank) const
    {
        if (blank >= level.blankRunFrom && blank < level.blankRunEnd)
            return level.blankRunEnd;
        std::size_t next = blank + 1;
        while (next < level.size() && lineAt(level, next).blank)
            ++next;
        level.blankRunFrom = blank;
        level.blankRunEnd = next;
        return next;
    }

    MarkdownBlock list(Level &level, const ListMarker &reference)
    {
        MarkdownList list;
        list.start = reference.number;
        std::vector<Index> &content = m_lists[std::size_t(level.depth) + 1];
        while (level.pos < level.size()) {
            const auto marker = listMarker(lineAt(level, level.pos));
            if (!marker || marker->indent < reference.indent ||
                marker->indent >= reference.contentIndent ||
                marker->number.has_value() != reference.number.has_value() ||
                marker->delimiter != reference.delimiter)
                break;
            content.clear();
            content.push_back(add(makeLine(marker->content)));
            bool lastEmpty = marker->content.isEmpty();
            for (++level.pos; level.pos < level.size(); ++level.pos) {
                const Line current = lineAt(level, level.pos);
                if (!current.blank && current.lead >= marker->contentIndent) {
                    content.push_back(add(dropSpaces(current, marker->contentIndent)));
                    lastEmpty = false;
                } else if (!current.blank) {
                    if (lastEmpty || listMarker(current) || startsBlock(level, level.pos))
                        break;
                    // Lazy continuation: trimmed, and shared with the level above when it
                    // already is.
                    const QStringView text = trimmed(current.text);
                    content.push_back(text.size() == current.text.size() ? level.index(level.pos)
                                                                         : add(makeLine(text)));
                } else {
                    if (level.pos + 1 == level.size())
                        break;
                    const std::size_t next = nextNonBlank(level, level.pos);
                    if (next == level.size() || lineAt(level, next).lead < marker->contentIndent)
                        break;
                    content.push_back(emptyLine);
                    lastEmpty = true;
                }
            }
            spend(level, content.size());
            list.items.push_back(listItem(content, level.depth + 1));
        }
        return list;
    }

    MarkdownList::Item listItem(std::vector<Index> &lines, int depth)
    {
        MarkdownList::Item item;
        const QStringView first = lineAt(Level{lines.data(), lines.size()}, 0).text;
        if (first.size() >= 4 && first[0] == u'[' && first[2] == u']' && first[3] == u' ') {
            const QChar mark = first[1];
            if (mark == u' ' || mark == u'x' || mark == u'X') {
                item.checked = mark != u' ';
                lines.front() = add(makeLine(first.sliced(4)));
            }
        }
        item.blocks = parseBlocks(lines.data(), lines.size(), depth);
        return item;
    }

    std::optional<std::vector<MarkdownTable::Alignment>> tableStart(const Level &level,
                                                                    std::size_t at) const
    {
        if (at + 1 >= level.size())
            return {};
        const QStringView header = lineAt(level, at).text;
        if (!has(header, u'|'))
            return {};
        auto alignments = delimiterRow(lineAt(level, at + 1));
        if (!alignments || cellCount(header) != qsizetype(alignments->size()))
            return {};
        return alignments;
    }

    std::optional<MarkdownBlock> table(Level &level) const
    {
        auto alignments = tableStart(level, level.pos);
        if (!alignments)
            return {};
        MarkdownTable grid;
        grid.header = tableCells(lineAt(level, level.pos).text);
        grid.alignments = std::move(*alignments);
        const qsizetype columns = grid.header.size();
        for (level.pos += 2; level.pos < level.size(); ++level.pos) {
            const Line row = lineAt(level, level.pos);
            if (row.blank || !has(row.text, u'|'))
                break;
            QStringList cells = tableCells(row.text);
            if (cells.size() > columns)
                cells.resize(columns);
            while (cells.size() < columns)
                cells.append(QString());
            grid.rows.push_back(std::move(cells));
        }
        return grid;
    }

    MarkdownBlock paragraph(Level &level)
    {
        m_pieces.clear();
        m_pieces.push_back(trimmed(lineAt(level, level.pos).text));
        for (++level.pos; level.pos < level.size(); ++level.pos) {
            const Line current = lineAt(level, level.pos);
            if (current.blank || startsBlock(level, level.pos) || tableStart(level, level.pos))
                break;
            m_pieces.push_back(trimmed(current.text));
        }
        return MarkdownBlock::Paragraph{joinLines(m_pieces)};
    }

    const QChar *m_text = nullptr;
    std::vector<Entry> m_arena;
    // A container at depth d collects its content into m_lists[d + 1], which its own parse only
    // reads.
    std::vector<std::vector<Index>> m_lists;
    // Line placements into containers left before quote and list markers become plain text.
    std::ptrdiff_t m_budget = 0;
    std::vector<QStringView> m_pieces;
    // Where each line of the text starts; kept only while settling.
    std::vector<qsizetype> m_lineStarts;
    // How far the top-level blocks so far are settled: all of them, all unless display math
    // left open is closed later, or not all.
    enum class Phase { Settling, Provisional, Done };
    Phase m_phase = Phase::Done;
    // The settled blocks and the line after them; the same with provisional ones.
    std::size_t m_settledBlocks = 0;
    std::size_t m_settledLine = 0;
    std::size_t m_provisionalBlocks = 0;
    std::size_t m_provisionalLine = 0;
    // The kinds of display math (MathDelimiter bits) the current top-level block's first line
    // opens with nothing to close it, and those of every such block so far.
    unsigned m_openMath = 0;
    unsigned m_openMathKinds = 0;
};

} // namespace

std::vector<MarkdownBlock> MarkdownParser::parse(QStringView text, Settled &settled)
{
    if (text.size() < (qsizetype(1) << 31))
        return BlockParser<std::uint32_t>().parseDocument(text, &settled);
    return BlockParser<std::size_t>().parseDocument(text, &settled);
}

bool MarkdownParser::isWhiteSpace(QChar c)
{
    return isWhite(c.unicode());
}

bool MarkdownParser::closesMath(QStringView line, unsigned kinds)
{
    const QStringView text = trimmed(line);
    return ((kinds & Dollars) && endsWith(text, u'$', u'$')) ||
           ((kinds & Brackets) && endsWith(text, u'\\', u']'));
}

bool MarkdownParser::staysParagraphText(QStringView prefix, bool first)
{
    return !trimmed(prefix).isEmpty() && !mayStartBlock(prefix, first) &&
           (first || !mayBeDelimiterRow(prefix));
}

std::vector<MarkdownBlock> MarkdownParser::parse(QStringView text)
{
    // Each arena entry is a line of the text or a strictly shorter form of one, so there are at
    // most two more entries than characters; with positions in the text that makes 32-bit fields
    // enough below 2^31 characters. Beyond that they widen.
    if (text.size() < (qsizetype(1) << 31))
        return BlockParser<std::uint32_t>().parseDocument(text);
    return BlockParser<std::size_t>().parseDocument(text);
}

} // namespace velmorix::chat
