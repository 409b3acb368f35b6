#include "ContentStream.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

bool isSpace(char byte)
{
    const auto b = uchar(byte);
    return b == 32 || (b >= 9 && b <= 13);
}

// Bytes after which the text may be settled: none can be part of a tag, a link, a fence, a
// download label, a base64 run or whitespace, so nothing later can reach back over them.
bool isSettlingByte(char b)
{
    switch (b) {
    case '.':
    case ',':
    case '!':
    case '?':
    case ';':
    case '"':
    case '\'':
    case '{':
    case '}':
    case '|':
    case '&':
    case '%':
    case '#':
    case '$':
    case '@':
    case '^':
    case '~':
    case '\\':
        return true;
    default:
        return false;
    }
}

// A label line, as the file-link pass removes them; whether one stands in a part to settle.
// After a checkpoint a part starts in the middle of a line.
bool hasLabelLine(QStringView text, bool midLine)
{
    if (!text.contains(u'ч', Qt::CaseInsensitive))
        return false;
    static const QRegularExpression expression(
        u"(*ANY)^[ \\t]*(?:📎[ \\t]*)?\\*{0,2}Скачать(?:[ \\t]+файл)?\\*{0,2}[ \\t]*:?[ \\t]*$"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption |
            QRegularExpression::MultilineOption);
    return expression.match((midLine ? u"."_s : QString()) + text).hasMatch();
}

// Whether the processed text of a part may be followed by anything without changing: no
// reasoning or attachment tag left without ">", no link target left open, and no "[" that a
// later "](" could take as the start of its link text.
bool endsSettled(QStringView text)
{
    if (const qsizetype t = text.lastIndexOf(u'<'); t >= 0) {
        const QStringView tail = text.sliced(t);
        if ((tail.startsWith(u"<thinking") || tail.startsWith(u"<attachment")) &&
            !tail.contains(u'>'))
            return false;
    }
    if (const qsizetype k = text.lastIndexOf(u"]("); k >= 0) {
        const QStringView target = text.sliced(k + 2);
        const bool closed = std::any_of(target.begin(), target.end(), [](QChar c) {
            return c == u')' || (c.unicode() < 128 && isSpace(char(c.unicode())));
        });
        if (!closed)
            return false;
    }
    for (qsizetype i = text.size() - 1, scanned = 0; i >= 0 && scanned <= 1024; --i, ++scanned) {
        const QChar c = text[i];
        if (c == u'[')
            return false;
        if (c == u']' || c == u'\n' || c == u'\r')
            break;
    }
    return true;
}

} // namespace

bool ContentStream::isSpecial(char byte) const
{
    const auto b = uchar(byte);
    if (byte == '<' || byte == '[' || byte == ']' || byte == '`')
        return true;
    // The second byte of "ч" and "Ч": a label line that an earlier file link makes removable.
    return m_context.fileLinkBefore && (b == 0x87 || b == 0xA7);
}

void ContentStream::setText(QByteArrayView utf8)
{
    if (utf8.size() >= m_raw.size() && utf8.startsWith(m_raw)) {
        appendUtf8(utf8.sliced(m_raw.size()));
        return;
    }
    *this = ContentStream();
    appendUtf8(utf8);
}

void ContentStream::appendUtf8(QByteArrayView delta)
{
    m_raw.append(delta);
    if (m_tailPlain &&
        std::none_of(delta.begin(), delta.end(), [this](char b) { return isSpecial(b); })) {
        extendPlainTail();
        return;
    }
    m_tailPlain = false;
    parseTail();
}

void ContentStream::extendPlainTail()
{
    // Plain text is its own content: settle up to its last settling byte, show the rest
    // without trailing whitespace.
    qsizetype last = m_raw.size() - 1;
    while (last >= m_settled && !isSettlingByte(m_raw[last]))
        --last;
    QString &text = m_content.text;
    text.truncate(m_settledTextLength);
    const auto visible = [this](qsizetype start, qsizetype end) {
        if (m_context.trimsLeading) {
            while (start < end && isSpace(m_raw[start]))
                ++start;
        }
        while (end > start && isSpace(m_raw[end - 1]))
            --end;
        return QString::fromUtf8(m_raw.constData() + start, end - start);
    };
    const qsizetype partStart = text.size();
    if (last >= m_settled) {
        text += visible(m_settled, last + 1);
        // A line holding only a download label may still go when a file link follows.
        if (hasLabelLine(QStringView(text).sliced(partStart), m_settled > 0)) {
            text.truncate(partStart);
            last = m_settled - 1;
        }
    }
    if (last >= m_settled) {
        const QByteArrayView part = QByteArrayView(m_raw).sliced(m_settled, last + 1 - m_settled);
        m_context.labelWordBefore =
            m_context.labelWordBefore ||
            part.contains("\xD0\xBA\xD0\xB0\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C");
        m_context.trimsLeading = false;
        m_settled = last + 1;
        m_settledTextLength = text.size();
    }
    text += visible(m_settled, m_raw.size());
}

MessageContent ContentStream::seed() const
{
    // The lists that later parts merge into; reasoning steps and attachments only append.
    MessageContent seed;
    seed.files = m_before.files;
    seed.agents = m_before.agents;
    seed.pause = m_before.pause;
    seed.activities = m_before.activities;
    seed.media = m_before.media;
    return seed;
}

void ContentStream::parseTail()
{
    ContentParser parser(m_raw.sliced(m_settled), true, seed(), m_context);
    MessageContent part = parser.parse();
    m_content.text.truncate(m_settledTextLength);
    m_content.text += part.text;
    m_content.reasoning.resize(m_before.reasoning.size());
    m_content.reasoning.insert(m_content.reasoning.end(), part.reasoning.begin(),
                               part.reasoning.end());
    m_content.attachments.resize(m_before.attachments.size());
    m_content.attachments.insert(m_content.attachments.end(), part.attachments.begin(),
                                 part.attachments.end());
    m_content.files = part.files;
    m_content.agents = part.agents;
    m_content.pause = part.pause;
    m_content.activities = part.activities;
    m_content.media = part.media;
    if (parser.report().leftOpen)
        return;
    if (isSettlingByte(m_raw.back()) && part.text.endsWith(QLatin1Char(m_raw.back())) &&
        endsSettled(part.text) && !hasLabelLine(part.text, m_settled > 0)) {
        settle(m_raw.size(), part, parser.report());
        return;
    }
    // Settle at an earlier settling byte, then show what follows it.
    qsizetype last = m_raw.size() - 1;
    while (last >= m_settled && !isSettlingByte(m_raw[last]))
        --last;
    if (last < m_settled || !trySettle(last + 1))
        return;
    const QByteArrayView rest = QByteArrayView(m_raw).sliced(m_settled);
    m_tailPlain = std::none_of(rest.begin(), rest.end(), [this](char b) { return isSpecial(b); });
    if (m_tailPlain)
        extendPlainTail();
    else
        parseTail();
}

bool ContentStream::trySettle(qsizetype end)
{
    ContentParser parser(m_raw.sliced(m_settled, end - m_settled), true, seed(), m_context);
    const MessageContent part = parser.parse();
    if (parser.report().leftOpen || !part.text.endsWith(QLatin1Char(m_raw[end - 1])) ||
        !endsSettled(part.text) || hasLabelLine(part.text, m_settled > 0))
        return false;
    m_content.text.truncate(m_settledTextLength);
    m_content.text += part.text;
    settle(end, part, parser.report());
    return true;
}

void ContentStream::settle(qsizetype end, const MessageContent &part,
                           const ContentParser::Report &report)
{
    m_before.reasoning.insert(m_before.reasoning.end(), part.reasoning.begin(),
                              part.reasoning.end());
    m_before.attachments.insert(m_before.attachments.end(), part.attachments.begin(),
                                part.attachments.end());
    m_before.files = part.files;
    m_before.agents = part.agents;
    m_before.pause = part.pause;
    m_before.activities = part.activities;
    m_before.media = part.media;
    m_context.reasoningBefore = qsizetype(m_before.reasoning.size());
    m_context.markupBefore = m_context.markupBefore || report.markup;
    m_context.fileLinkBefore = m_context.fileLinkBefore || report.fileLinkTaken;
    m_context.labelWordBefore = m_context.labelWordBefore || report.labelWord;
    m_context.trimsLeading = false;
    m_settled = end;
    m_settledTextLength = m_content.text.size();
    m_tailPlain = true;
}

} // namespace velmorix
