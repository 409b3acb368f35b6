#include "chat/markdown/InlineMarkdown.h"

#include "chat/markdown/LinkPolicy.h"

#include <QtCore/QChar>

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

bool isAsciiPunctuation(char32_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

// White space and punctuation as delimiter runs see their neighbours.
bool isWhitespace(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' ||
           QChar::category(c) == QChar::Separator_Space;
}

bool isPunctuation(char32_t c)
{
    if (c < 0x80)
        return isAsciiPunctuation(c);
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// The character before or at a position, surrogate pairs joined; the text's edges read as line
// ends.
char32_t characterBefore(QStringView text, qsizetype at)
{
    if (at == 0)
        return u'\n';
    const QChar c = text[at - 1];
    if (c.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], c);
    return c.unicode();
}

char32_t characterAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return u'\n';
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

bool isSpecial(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'`':
    case u'<':
    case u'*':
    case u'_':
    case u'~':
    case u'!':
    case u'[':
    case u']':
        return true;
    default:
        return false;
    }
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlphanumeric(char16_t c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

// Drops the backslash of every escaped ASCII punctuation character.
QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1].unicode()))
            ++i;
        out.append(text[i]);
    }
    return out;
}

// One pass over the text in CommonMark's manner: code spans, autolinks and links as they come,
// delimiter runs on a stack that is worked off when a link closes and at the end. The text
// becomes a list of nodes, and every formatting a span of nodes; nothing is nested in memory.
class InlineParser
{
public:
    explicit InlineParser(QStringView text) : m_text(text) {}

    std::vector<InlineMarkdown::Run> parse();

private:
    enum class Format { Strong, Emphasis, Strikethrough, Link };

    // A piece of the text shown: [begin, end) of m_shown, or what is left of a delimiter run.
    struct Node
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool code = false;
        // Text that follows may join it.
        bool open = false;
        // The delimiter run it shows what is left of, or -1.
        int delimiter = -1;
    };
    // Formatting of the nodes from `first` up to `end`; a link's target is m_targets[target].
    struct Span
    {
        Format format;
        std::size_t first;
        std::size_t end;
        std::size_t target = 0;
    };
    struct Delimiter
    {
        std::size_t node;
        char16_t character;
        qsizetype length;
        qsizetype count;
        bool canOpen;
        bool canClose;
        int previous = -1;
        int next = -1;
    };
    struct Bracket
    {
        std::size_t node;
        bool image;
        bool active;
        // The last delimiter on the stack when the bracket opened.
        int bottom;
    };
    struct Destination
    {
        QString target;
        qsizetype end;
    };

    void literal(QStringView text);
    std::size_t addNode(QStringView text, bool code = false);
    qsizetype codeSpan(qsizetype at);
    qsizetype autolink(qsizetype at);
    qsizetype rawHtml(qsizetype at);
    qsizetype openTag(qsizetype at) const;
    qsizetype htmlSpace(qsizetype at) const;
    qsizetype htmlEnd(qsizetype from, QStringView end, bool &none) const;
    qsizetype delimiterRun(qsizetype at);
    qsizetype closeBracket(qsizetype at);
    std::optional<Destination> linkTail(qsizetype at) const;
    qsizetype skipSpace(qsizetype at) const;
    int key(const Delimiter &delimiter) const;
    bool pairs(const Delimiter &opener, const Delimiter &closer) const;
    void processEmphasis(int bottom);
    void unlink(int delimiter);
    std::vector<InlineMarkdown::Run> runs() const;

    QStringView m_text;
    // The text of every node, one after the other.
    QString m_shown;
    std::vector<Node> m_nodes;
    std::vector<QString> m_targets;
    std::vector<Span> m_spans;
    std::vector<Delimiter> m_delimiters;
    int m_firstDelimiter = -1;
    int m_lastDelimiter = -1;
    std::vector<Bracket> m_brackets;
    // Where the backtick strings of each length start, found at the first backtick.
    std::unordered_map<qsizetype, std::vector<qsizetype>> m_backticks;
    bool m_backticksFound = false;
    // The end of a comment, processing instruction, CDATA section or declaration that is not in
    // the rest of the text: later ones need not look again.
    bool m_noCommentEnd = false;
    bool m_noInstructionEnd = false;
    bool m_noDataEnd = false;
    bool m_noDeclarationEnd = false;
};

std::size_t InlineParser::addNode(QStringView text, bool code)
{
    const qsizetype begin = m_shown.size();
    m_shown.append(text);
    m_nodes.push_back(Node{begin, m_shown.size(), code});
    return m_nodes.size() - 1;
}

void InlineParser::literal(QStringView text)
{
    if (m_nodes.empty() || !m_nodes.back().open)
        m_nodes.push_back(Node{m_shown.size(), m_shown.size(), false, true});
    m_shown.append(text);
    m_nodes.back().end = m_shown.size();
}

std::vector<InlineMarkdown::Run> InlineParser::parse()
{
    const QStringView text = m_text;
    qsizetype at = 0;
    while (at < text.size()) {
        const char16_t c = text[at].unicode();
        switch (c) {
        case u'\\':
            if (at + 1 < text.size() && isAsciiPunctuation(text[at + 1].unicode())) {
                literal(text.sliced(at + 1, 1));
                at += 2;
            } else {
                literal(text.sliced(at, 1));
                ++at;
            }
            break;
        case u'`':
            at = codeSpan(at);
            break;
        case u'<':
            at = autolink(at);
            break;
        case u'*':
        case u'_':
        case u'~':
            at = delimiterRun(at);
            break;
        case u'!':
        case u'[': {
            const bool image = c == u'!';
            if (image && (at + 1 == text.size() || text[at + 1] != u'[')) {
                literal(text.sliced(at, 1));
                ++at;
                break;
            }
            const std::size_t node = addNode(image ? u"![" : u"[");
            m_brackets.push_back(Bracket{node, image, true, m_lastDelimiter});
            at += image ? 2 : 1;
            break;
        }
        case u']':
            at = closeBracket(at);
            break;
        default: {
            qsizetype end = at + 1;
            while (end < text.size() && !isSpecial(text[end].unicode()))
                ++end;
            literal(text.sliced(at, end - at));
            at = end;
        }
        }
    }
    processEmphasis(-1);
    return runs();
}

// A backtick string opens a code span that the next backtick string of the same length closes;
// without one it is text.
qsizetype InlineParser::codeSpan(qsizetype at)
{
    const QStringView text = m_text;
    if (!m_backticksFound) {
        m_backticksFound = true;
        for (qsizetype i = 0; i < text.size();) {
            qsizetype end = i;
            while (end < text.size() && text[end] == u'`')
                ++end;
            if (end > i)
                m_backticks[end - i].push_back(i);
            i = std::max(end, i + 1);
        }
    }
    qsizetype length = 0;
    while (at + length < text.size() && text[at + length] == u'`')
        ++length;
    const auto starts = m_backticks.find(length);
    qsizetype closing = -1;
    if (starts != m_backticks.end()) {
        const auto next =
            std::lower_bound(starts->second.begin(), starts->second.end(), at + length);
        if (next != starts->second.end())
            closing = *next;
    }
    if (closing < 0) {
        literal(text.sliced(at, length));
        return at + length;
    }
    QStringView content = text.sliced(at + length, closing - at - length);
    if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ') &&
        std::any_of(content.begin(), content.end(), [](QChar c) { return c != u' '; }))
        content = content.sliced(1, content.size() - 2);
    addNode(content, true);
    return closing + length;
}

// "<scheme:…>" links to itself, "<name@host>" to "mailto:name@host"; anything else after "<"
// is text, raw HTML included.
qsizetype InlineParser::autolink(qsizetype at)
{
    const QStringView text = m_text;
    const auto link = [&](qsizetype end, QString target) {
        const std::size_t node = addNode(text.sliced(at + 1, end - at - 1));
        m_targets.push_back(std::move(target));
        m_spans.push_back(Span{Format::Link, node, node + 1, m_targets.size() - 1});
        return end + 1;
    };
    qsizetype i = at + 1;
    if (i < text.size() && isAsciiLetter(text[i].unicode())) {
        qsizetype scheme = i + 1;
        while (scheme < text.size() && scheme - i < 33 &&
               (isAsciiAlphanumeric(text[scheme].unicode()) || text[scheme] == u'+' ||
                text[scheme] == u'.' || text[scheme] == u'-'))
            ++scheme;
        if (scheme - i >= 2 && scheme - i <= 32 && scheme < text.size() && text[scheme] == u':') {
            qsizetype end = scheme + 1;
            while (end < text.size() && text[end] > u' ' && text[end] != u'<' &&
                   text[end] != u'>' && text[end] != QChar(0x7F))
                ++end;
            if (end < text.size() && text[end] == u'>')
                return link(end, text.sliced(at + 1, end - at - 1).toString());
        }
    }
    // An e-mail address: a local part, "@", then labels of letters, digits and inner hyphens.
    static constexpr QStringView localSpecials = u".!#$%&'*+/=?^_`{|}~-";
    qsizetype local = i;
    while (local < text.size() &&
           (isAsciiAlphanumeric(text[local].unicode()) || localSpecials.contains(text[local])))
        ++local;
    if (local > i && local < text.size() && text[local] == u'@') {
        qsizetype end = local + 1;
        bool valid = true;
        while (valid) {
            const qsizetype label = end;
            while (end < text.size() && end - label < 63 &&
                   (isAsciiAlphanumeric(text[end].unicode()) || text[end] == u'-'))
                ++end;
            valid = end > label && text[label] != u'-' && text[end - 1] != u'-';
            if (!valid || end >= text.size() || text[end] != u'.')
                break;
            ++end;
        }
        if (valid && end < text.size() && text[end] == u'>')
            return link(end, u"mailto:"_s.append(text.sliced(at + 1, end - at - 1)));
    }
    return rawHtml(at);
}

// Raw HTML is text as written; taking a tag, comment, processing instruction, declaration or
// CDATA section whole keeps the markers inside it from formatting anything.
qsizetype InlineParser::rawHtml(qsizetype at)
{
    const QStringView text = m_text.sliced(at);
    qsizetype end = -1;
    if (text.size() >= 2 && isAsciiLetter(text[1].unicode())) {
        end = openTag(at);
    } else if (text.startsWith(u"</") && text.size() >= 3 && isAsciiLetter(text[2].unicode())) {
        qsizetype name = at + 3;
        while (name < m_text.size() &&
               (isAsciiAlphanumeric(m_text[name].unicode()) || m_text[name] == u'-'))
            ++name;
        const qsizetype close = htmlSpace(name);
        if (close < m_text.size() && m_text[close] == u'>')
            end = close + 1;
    } else if (text.startsWith(u"<!-->")) {
        end = at + 5;
    } else if (text.startsWith(u"<!--->")) {
        end = at + 6;
    } else if (text.startsWith(u"<!--")) {
        end = htmlEnd(at + 4, u"-->", m_noCommentEnd);
    } else if (text.startsWith(u"<?")) {
        end = htmlEnd(at + 2, u"?>", m_noInstructionEnd);
    } else if (text.startsWith(u"<![CDATA[")) {
        end = htmlEnd(at + 9, u"]]>", m_noDataEnd);
    } else if (text.startsWith(u"<!") && text.size() >= 3 && isAsciiLetter(text[2].unicode())) {
        end = htmlEnd(at + 3, u">", m_noDeclarationEnd);
    }
    if (end < 0)
        end = at + 1;
    literal(m_text.sliced(at, end - at));
    return end;
}

// Just past `end` searched for from `from`, or -1; once a search fails, none after it looks.
qsizetype InlineParser::htmlEnd(qsizetype from, QStringView end, bool &none) const
{
    if (none)
        return -1;
    const qsizetype found = m_text.indexOf(end, from);
    if (found < 0) {
        none = true;
        return -1;
    }
    return found + end.size();
}

// Spaces and tabs with at most one line ending among them.
qsizetype InlineParser::htmlSpace(qsizetype at) const
{
    bool lineEnd = false;
    while (at < m_text.size()) {
        const QChar c = m_text[at];
        if (c == u' ' || c == u'\t') {
            ++at;
        } else if ((c == u'\n' || c == u'\r') && !lineEnd) {
            lineEnd = true;
            at += c == u'\r' && at + 1 < m_text.size() && m_text[at + 1] == u'\n' ? 2 : 1;
        } else {
            break;
        }
    }
    return at;
}

// "<name attribute='value' …>" or "<name … />": just past it, or -1.
qsizetype InlineParser::openTag(qsizetype at) const
{
    const QStringView text = m_text;
    const auto nameCharacter = [](QChar c) {
        return isAsciiAlphanumeric(c.unicode()) || c == u'-';
    };
    const auto attributeStart = [](QChar c) {
        return isAsciiLetter(c.unicode()) || c == u'_' || c == u':';
    };
    const auto attributeCharacter = [](QChar c) {
        return isAsciiAlphanumeric(c.unicode()) || c == u'_' || c == u'.' || c == u':' || c == u'-';
    };
    qsizetype i = at + 2;
    while (i < text.size() && nameCharacter(text[i]))
        ++i;
    while (true) {
        const qsizetype next = htmlSpace(i);
        if (next < text.size() && text[next] == u'>')
            return next + 1;
        if (next + 1 < text.size() && text[next] == u'/' && text[next + 1] == u'>')
            return next + 2;
        if (next == i || next >= text.size() || !attributeStart(text[next]))
            return -1;
        i = next + 1;
        while (i < text.size() && attributeCharacter(text[i]))
            ++i;
        qsizetype equals = htmlSpace(i);
        if (equals >= text.size() || text[equals] != u'=')
            continue;
        const qsizetype value = htmlSpace(equals + 1);
        if (value >= text.size())
            return -1;
        if (text[value] == u'"' || text[value] == u'\'') {
            const qsizetype close = text.indexOf(text[value], value + 1);
            if (close < 0)
                return -1;
            i = close + 1;
        } else {
            i = value;
            while (i < text.size() && text[i] > u' ' && text[i] != u'"' && text[i] != u'\'' &&
                   text[i] != u'=' && text[i] != u'<' && text[i] != u'>' && text[i] != u'`')
                ++i;
            if (i == value)
                return -1;
        }
    }
}

qsizetype InlineParser::delimiterRun(qsizetype at)
{
    const QStringView text = m_text;
    const char16_t character = text[at].unicode();
    qsizetype end = at;
    while (end < text.size() && text[end] == character)
        ++end;
    const qsizetype length = end - at;
    const char32_t before = characterBefore(text, at);
    const char32_t after = characterAt(text, end);
    const bool leftFlanking =
        !isWhitespace(after) &&
        (!isPunctuation(after) || isWhitespace(before) || isPunctuation(before));
    const bool rightFlanking =
        !isWhitespace(before) &&
        (!isPunctuation(before) || isWhitespace(after) || isPunctuation(after));
    bool canOpen = leftFlanking;
    bool canClose = rightFlanking;
    if (character == u'_') {
        canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
        canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
    }
    // Strikethrough takes one or two tildes; longer runs are text.
    if ((character == u'~' && length > 2) || (!canOpen && !canClose)) {
        literal(text.sliced(at, length));
        return end;
    }
    const int index = int(m_delimiters.size());
    m_nodes.push_back(Node{m_shown.size(), m_shown.size(), false, false, index});
    const std::size_t node = m_nodes.size() - 1;
    m_delimiters.push_back(
        Delimiter{node, character, length, length, canOpen, canClose, m_lastDelimiter, -1});
    if (m_lastDelimiter >= 0)
        m_delimiters[std::size_t(m_lastDelimiter)].next = index;
    else
        m_firstDelimiter = index;
    m_lastDelimiter = index;
    return end;
}

qsizetype InlineParser::closeBracket(qsizetype at)
{
    if (m_brackets.empty()) {
        literal(m_text.sliced(at, 1));
        return at + 1;
    }
    const Bracket bracket = m_brackets.back();
    m_brackets.pop_back();
    std::optional<Destination> destination;
    if (bracket.active)
        destination = linkTail(at + 1);
    if (!destination) {
        literal(m_text.sliced(at, 1));
        return at + 1;
    }
    processEmphasis(bracket.bottom);
    m_nodes[bracket.node].end = m_nodes[bracket.node].begin;
    if (!bracket.image) {
        m_targets.push_back(std::move(destination->target));
        m_spans.push_back(
            Span{Format::Link, bracket.node + 1, m_nodes.size(), m_targets.size() - 1});
        // No link inside a link: the brackets still open before it can only be text now. Those
        // opened since the last link are the active ones, on top of the stack.
        for (auto open = m_brackets.rbegin(); open != m_brackets.rend(); ++open) {
            if (open->image)
                continue;
            if (!open->active)
                break;
            open->active = false;
        }
    }
    // What follows is outside the link.
    if (!m_nodes.empty())
        m_nodes.back().open = false;
    return destination->end;
}

qsizetype InlineParser::skipSpace(qsizetype at) const
{
    bool lineEnd = false;
    while (at < m_text.size()) {
        const QChar c = m_text[at];
        if (c == u'\n' || c == u'\r') {
            if (lineEnd)
                break;
            lineEnd = true;
            at += c == u'\r' && at + 1 < m_text.size() && m_text[at + 1] == u'\n' ? 2 : 1;
        } else if (c == u' ' || c == u'\t') {
            ++at;
        } else {
            break;
        }
    }
    return at;
}

// "(destination "title")" after a link's text: the destination in angle brackets or bare with
// balanced parentheses (32 deep at most), the title optional.
std::optional<InlineParser::Destination> InlineParser::linkTail(qsizetype at) const
{
    const QStringView text = m_text;
    if (at >= text.size() || text[at] != u'(')
        return {};
    qsizetype i = skipSpace(at + 1);
    QString target;
    if (i < text.size() && text[i] == u'<') {
        qsizetype end = i + 1;
        while (end < text.size() && text[end] != u'>' && text[end] != u'<' && text[end] != u'\n' &&
               text[end] != u'\r') {
            end += text[end] == u'\\' && end + 1 < text.size() ? 2 : 1;
        }
        if (end >= text.size() || text[end] != u'>')
            return {};
        target = unescaped(text.sliced(i + 1, end - i - 1));
        i = end + 1;
    } else {
        qsizetype end = i;
        int depth = 0;
        while (end < text.size()) {
            const QChar c = text[end];
            if (c == u'\\' && end + 1 < text.size() &&
                isAsciiPunctuation(text[end + 1].unicode())) {
                end += 2;
                continue;
            }
            if (c.unicode() <= u' ' || c == QChar(0x7F))
                break;
            if (c == u'(' && ++depth > 32)
                return {};
            if (c == u')' && depth-- == 0)
                break;
            ++end;
        }
        if (depth > 0)
            return {};
        target = unescaped(text.sliced(i, end - i));
        i = end;
    }
    const qsizetype afterDestination = i;
    i = skipSpace(i);
    if (i > afterDestination && i < text.size() &&
        (text[i] == u'"' || text[i] == u'\'' || text[i] == u'(')) {
        const QChar closing = text[i] == u'(' ? QChar(u')') : text[i];
        qsizetype end = i + 1;
        while (end < text.size() && text[end] != closing) {
            if (closing == u')' && text[end] == u'(')
                return {};
            end += text[end] == u'\\' && end + 1 < text.size() ? 2 : 1;
        }
        if (end >= text.size())
            return {};
        i = skipSpace(end + 1);
    }
    if (i >= text.size() || text[i] != u')')
        return {};
    return Destination{std::move(target), i + 1};
}

// Closers look back for openers of their kind no further than where the last search for the
// same kind failed, which keeps the work linear.
int InlineParser::key(const Delimiter &delimiter) const
{
    if (delimiter.character == u'~')
        return 12 + int(delimiter.length) - 1;
    return (delimiter.character == u'_' ? 6 : 0) + (delimiter.canOpen ? 3 : 0) +
           int(delimiter.length % 3);
}

bool InlineParser::pairs(const Delimiter &opener, const Delimiter &closer) const
{
    if (closer.character == u'~')
        return opener.length == closer.length;
    // A run that can both open and close pairs with another only if their lengths do not add
    // up to a multiple of 3, unless both are multiples of 3.
    return !(opener.canClose || closer.canOpen) || closer.length % 3 == 0 ||
           (opener.length + closer.length) % 3 != 0;
}

void InlineParser::unlink(int index)
{
    const Delimiter &delimiter = m_delimiters[std::size_t(index)];
    if (delimiter.previous >= 0)
        m_delimiters[std::size_t(delimiter.previous)].next = delimiter.next;
    else
        m_firstDelimiter = delimiter.next;
    if (delimiter.next >= 0)
        m_delimiters[std::size_t(delimiter.next)].previous = delimiter.previous;
    else
        m_lastDelimiter = delimiter.previous;
}

void InlineParser::processEmphasis(int bottom)
{
    std::array<int, 14> openersBottom;
    openersBottom.fill(bottom);
    const auto above = [&](int index) {
        return index < 0 ? m_firstDelimiter : m_delimiters[std::size_t(index)].next;
    };
    int closerIndex = above(bottom);
    while (closerIndex >= 0) {
        Delimiter &closer = m_delimiters[std::size_t(closerIndex)];
        if (!closer.canClose) {
            closerIndex = closer.next;
            continue;
        }
        const int kind = key(closer);
        int openerIndex = closer.previous;
        while (openerIndex >= 0 && openerIndex != bottom && openerIndex != openersBottom[kind]) {
            const Delimiter &opener = m_delimiters[std::size_t(openerIndex)];
            if (opener.canOpen && opener.character == closer.character && pairs(opener, closer))
                break;
            openerIndex = opener.previous;
        }
        if (openerIndex < 0 || openerIndex == bottom || openerIndex == openersBottom[kind]) {
            openersBottom[kind] = closer.previous;
            const int next = closer.next;
            if (!closer.canOpen)
                unlink(closerIndex);
            closerIndex = next;
            continue;
        }
        Delimiter &opener = m_delimiters[std::size_t(openerIndex)];
        qsizetype used = closer.count;
        Format format = Format::Strikethrough;
        if (closer.character != u'~') {
            used = opener.count >= 2 && closer.count >= 2 ? 2 : 1;
            format = used == 2 ? Format::Strong : Format::Emphasis;
        }
        m_spans.push_back(Span{format, opener.node + 1, closer.node});
        opener.count -= used;
        closer.count -= used;
        for (int between = opener.next; between != closerIndex;) {
            const int next = m_delimiters[std::size_t(between)].next;
            unlink(between);
            between = next;
        }
        if (opener.count == 0)
            unlink(openerIndex);
        if (closer.count == 0) {
            const int next = closer.next;
            unlink(closerIndex);
            closerIndex = next;
        }
    }
    for (int index = above(bottom); index >= 0;) {
        const int next = m_delimiters[std::size_t(index)].next;
        unlink(index);
        index = next;
    }
}

std::vector<InlineMarkdown::Run> InlineParser::runs() const
{
    const std::size_t count = m_nodes.size();
    // How many spans of each formatting open (+1) and close (-1) at each node.
    std::array<std::vector<int>, 3> changes;
    for (std::vector<int> &change : changes)
        change.assign(count + 1, 0);
    std::vector<std::optional<QUrl>> links(m_targets.size());
    std::vector<int> linkOf(count, -1);
    for (const Span &span : m_spans) {
        if (span.format == Format::Link) {
            links[span.target] = LinkPolicy::openableLink(m_targets[span.target]);
            // Links never nest, so each node is marked by at most a link and an autolink in it.
            for (std::size_t node = span.first; node < span.end; ++node) {
                if (linkOf[node] < 0)
                    linkOf[node] = int(span.target);
            }
            continue;
        }
        ++changes[std::size_t(span.format)][span.first];
        --changes[std::size_t(span.format)][span.end];
    }
    std::vector<InlineMarkdown::Run> runs;
    std::array<int, 3> open{};
    for (std::size_t node = 0; node < count; ++node) {
        for (std::size_t format = 0; format < 3; ++format)
            open[format] += changes[format][node];
        const Node &piece = m_nodes[node];
        const Delimiter *delimiter =
            piece.delimiter >= 0 ? &m_delimiters[std::size_t(piece.delimiter)] : nullptr;
        if (delimiter ? delimiter->count == 0 : piece.begin == piece.end)
            continue;
        const std::optional<QUrl> &link =
            linkOf[node] < 0 ? std::nullopt : links[std::size_t(linkOf[node])];
        if (runs.empty() || runs.back().strong != (open[0] > 0) ||
            runs.back().emphasis != (open[1] > 0) || runs.back().strikethrough != (open[2] > 0) ||
            runs.back().code != piece.code || runs.back().link != link)
            runs.push_back(InlineMarkdown::Run{QString(), open[0] > 0, open[1] > 0, open[2] > 0,
                                               piece.code, link});
        QString &text = runs.back().text;
        if (delimiter)
            text.append(QString(delimiter->count, QChar(delimiter->character)));
        else
            text.append(QStringView(m_shown).sliced(piece.begin, piece.end - piece.begin));
    }
    return runs;
}

} // namespace

std::vector<InlineMarkdown::Run> InlineMarkdown::parse(QStringView text)
{
    return InlineParser(text).parse();
}

} // namespace velmorix::chat
