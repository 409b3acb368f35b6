#include "chat/content/ContentStream.h"

#include "chat/content/Utf8Scan.h"

#include <QtCore/QRegularExpression>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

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

// Whether a link to a stored file may still be taken when a ")" comes: its name runs to the next
// ")" on its line, whatever it holds.
bool fileLinkNameOpen(QStringView text)
{
    const qsizetype lineEnd = std::max(text.lastIndexOf(u')'), text.lastIndexOf(u'\n'));
    return text.sliced(lineEnd + 1).contains(u"](/api/v1/files/");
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
    return !fileLinkNameOpen(text);
}

bool isBase64(char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' ||
           b == '-' || b == '/' || b == '=' || b == '_';
}

bool isSpaceChar(QChar c)
{
    return c.unicode() < 128 && isSpace(char(c.unicode()));
}

bool endsWithSettlingByte(QStringView text)
{
    return !text.isEmpty() && text.back().unicode() < 128 &&
           isSettlingByte(char(text.back().unicode()));
}

// Where UTF-8 in data[from, to) may be cut so that both sides decode as they would together: after
// the complete characters, or, when a sequence is invalid, after the last ASCII byte.
qsizetype decodableEnd(QByteArrayView data, qsizetype from, qsizetype to)
{
    if (const qsizetype complete = completeUtf8End(data, from, to); complete >= 0)
        return complete;
    for (qsizetype i = to; i > from; --i) {
        if (uchar(data[i - 1]) < 0x80)
            return i;
    }
    return from;
}

// Bytes that cannot end an opening tag nor start or end any construct.
bool tagByte(char b)
{
    switch (b) {
    case '<':
    case '>':
    case '[':
    case ']':
    case '(':
    case ')':
    case '`':
        return false;
    default:
        return b == '\t' || (b >= 0x20 && b < 0x7F);
    }
}

// Bytes that cannot end a link target either.
bool linkByte(char b)
{
    return b != ' ' && b != '\t' && tagByte(b);
}

constexpr QByteArrayView filesPath = "/api/v1/files/";

// Whether backticks at the end of the text may still become a media fence. Others are code: a
// fence that is complete was taken by the parse, and a closing one only matters after an open
// fence.
bool mayOpenFence(QByteArrayView text)
{
    for (qsizetype i = std::max<qsizetype>(0, text.size() - 8); i < text.size(); ++i) {
        const QByteArrayView end = text.sliced(i);
        if (QByteArrayView("```image").startsWith(end) ||
            QByteArrayView("```video").startsWith(end))
            return true;
    }
    return false;
}
constexpr std::array<QByteArrayView, 5> openingNames{"<thinking", "<attachment", "<agents-data",
                                                     "<interrupt-data", "<activity-data"};

} // namespace

bool ContentStream::extendOpenEnd(QByteArrayView delta)
{
    if (m_openEnd & OpenTag)
        return std::all_of(delta.begin(), delta.end(), tagByte);
    if (m_openEnd & OpenFileLink) {
        if (!std::all_of(delta.begin(), delta.end(), linkByte))
            return false;
        // The target must stay one of a stored file.
        const QByteArrayView target = QByteArrayView(m_raw).sliced(m_linkTarget);
        return filesPath.startsWith(target) || target.startsWith(filesPath);
    }
    if (m_openEnd & OpenStep)
        return !delta.contains('<') && extendOpenStep();
    if ((m_openEnd & OpenData) && !std::all_of(delta.begin(), delta.end(), isBase64))
        return false;
    if ((m_openEnd & OpenMedia) && std::any_of(delta.begin(), delta.end(), [](char b) {
            return b == '<' || b == '>' || b == '\n' || b == '`';
        }))
        return false;
    return true;
}

void ContentStream::noteOpenEnd(const MessageContent &part, const ContentParser::Report &report)
{
    m_openEnd = 0;
    if (report.openStepFrom >= 0) {
        const qsizetype from = m_settled + report.openStepFrom - m_carry.size();
        if (completeUtf8End(m_raw, from, m_raw.size()) < 0)
            return;
        m_content.reasoning.back().text.clear();
        m_stepDecoded = from;
        m_stepSpace.clear();
        m_stepTail = 0;
        extendOpenStep();
        m_openEnd = OpenStep;
        return;
    }
    if (!part.reasoning.empty() && !part.reasoning.back().isComplete)
        return;
    if (report.dataCutToEnd) {
        // A link target may run on into the block.
        if (report.linkSeen)
            return;
        m_openEnd |= OpenData;
    }
    if (report.mediaCutToEnd)
        m_openEnd |= OpenMedia;
    if (m_openEnd == 0)
        m_openEnd = openTagOrLink(part);
    if (m_openEnd == OpenFileLink)
        m_linkTarget = m_raw.lastIndexOf("](") + 2;
}

// Whether the text ends in an opening tag or a stored file's link target that the parse hid, and
// that bytes which cannot end it (tagByte, linkByte) leave hidden without touching anything
// else: no pass can then see them.
unsigned ContentStream::openTagOrLink(const MessageContent &part) const
{
    const QByteArrayView raw(m_raw);
    const qsizetype t = raw.lastIndexOf('<');
    if (t >= m_settled && std::all_of(raw.begin() + t + 1, raw.end(),
                                      [](char b) { return tagByte(b) || uchar(b) >= 0x80; })) {
        const QByteArrayView tag = raw.sliced(t);
        const bool named =
            std::any_of(openingNames.begin(), openingNames.end(), [tag](QByteArrayView name) {
                return tag.size() > name.size() && tag.startsWith(name) &&
                       isSpace(tag[name.size()]);
            });
        if (!named || completeUtf8End(tag, 0, tag.size()) != tag.size())
            return 0;
        qsizetype end = tag.size();
        while (isSpace(tag[end - 1]))
            --end;
        return part.text.endsWith(QString::fromUtf8(tag.first(end))) ? 0U : unsigned(OpenTag);
    }
    const qsizetype k = raw.lastIndexOf("](");
    if (k < m_settled || k < t)
        return 0;
    const QByteArrayView target = raw.sliced(k + 2);
    if (!std::all_of(target.begin(), target.end(), linkByte) ||
        !(filesPath.startsWith(target) || target.startsWith(filesPath)) ||
        part.text.endsWith(QLatin1StringView(raw.sliced(k))))
        return 0;
    return unsigned(OpenFileLink);
}

bool ContentStream::extendOpenStep()
{
    const qsizetype end = m_raw.size();
    const qsizetype complete = completeUtf8End(m_raw, m_stepDecoded, end);
    if (complete < 0)
        return false;
    QString &text = m_content.reasoning.back().text;
    text.chop(m_stepTail);
    m_stepTail = 0;
    // The step's text is its content without whitespace at either end: the new text goes
    // straight into it, and whitespace at its end waits in m_stepSpace.
    const bool empty = text.isEmpty();
    if (empty)
        m_stepSpace.truncate(0);
    const qsizetype shown = text.size();
    text += m_stepSpace;
    appendDecodedUtf8(text, QByteArrayView(m_raw).sliced(m_stepDecoded, complete - m_stepDecoded));
    m_stepDecoded = complete;
    if (empty) {
        qsizetype first = 0;
        while (first < text.size() && isSpaceChar(text[first]))
            ++first;
        text.remove(0, first);
    }
    qsizetype last = text.size();
    while (last > shown && isSpaceChar(text[last - 1]))
        --last;
    m_stepSpace.truncate(0);
    m_stepSpace += QStringView(text).sliced(last);
    text.truncate(last);
    if (complete < end) {
        // QString::fromUtf8 shows each byte of a character cut short as a replacement character.
        const qsizetype before = text.size();
        if (!text.isEmpty())
            text += m_stepSpace;
        text.resize(text.size() + (end - complete), QChar::ReplacementCharacter);
        m_stepTail = text.size() - before;
    }
    return true;
}

bool ContentStream::isSpecialAt(qsizetype i) const
{
    const char byte = m_raw[i];
    if (byte == '<' || byte == '[' || byte == ']' || byte == '`')
        return true;
    // After a "]" of the tail it may open a link target.
    if (byte == '(' && m_tailBracket)
        return true;
    // The second byte of "ч" and "Ч": a label line that an earlier file link makes removable.
    const auto b = uchar(byte);
    return m_context.fileLinkBefore && (b == 0x87 || b == 0xA7) && mayBeLabelLine(i);
}

bool ContentStream::specialIn(qsizetype from) const
{
    for (qsizetype i = from; i < m_raw.size(); ++i) {
        if (isSpecialAt(i))
            return true;
    }
    return false;
}

// Whether the line of the "ч" or "Ч" ending at i may still become a line holding only a
// download label: up to it, it has nothing but blanks, asterisks, colons, the paperclip and the
// letters of the label.
bool ContentStream::mayBeLabelLine(qsizetype i) const
{
    const auto *data = reinterpret_cast<const uchar *>(m_raw.constData());
    if (i < 1 || data[i - 1] != (data[i] == 0x87 ? 0xD1 : 0xD0))
        return false;
    const qsizetype lead = i - 1;
    const qsizetype limit = std::max(m_settled, lead - 256);
    qsizetype start = lead;
    while (start > limit && !(data[start - 1] == '\n' || data[start - 1] == '\r' ||
                              data[start - 1] == 0x0B || data[start - 1] == 0x0C))
        --start;
    bool possible = start > limit || start == 0 ||
                    (start == m_settled && (m_context.trimsLeading || !m_carry.isEmpty()));
    if (start == lead - 256)
        return true;
    for (qsizetype p = start; p < lead;) {
        const uchar c = data[p];
        if (c == 0xC2 && p + 1 < lead && data[p + 1] == 0x85) {
            possible = true;
            p += 2;
            continue;
        }
        if (c == 0xE2 && p + 2 < lead && data[p + 1] == 0x80 &&
            (data[p + 2] == 0xA8 || data[p + 2] == 0xA9)) {
            possible = true;
            p += 3;
            continue;
        }
        // A line break resets the line above; any other character a label cannot hold rules
        // the line out.
        const qsizetype length = downloadLabelCharLength(data, p, lead);
        if (length == 0)
            possible = false;
        p += std::max<qsizetype>(length, 1);
    }
    return possible;
}

// The tail was parsed and nothing in it was taken or is open: it reads as plain text, and more
// plain text keeps it so.
bool ContentStream::readsAsPlain(const MessageContent &part,
                                 const ContentParser::Report &report) const
{
    if (report.leftOpen || !part.reasoning.empty() || !part.attachments.empty() ||
        report.filesTouched || report.mediaTouched || report.agentsTouched ||
        report.activitiesTouched || report.pauseTouched)
        return false;
    const QByteArrayView rest = QByteArrayView(m_raw).sliced(m_settled);
    if (rest.contains('<') || mayOpenFence(rest) || fileLinkNameOpen(part.text))
        return false;
    // A line that may still become a download label goes once it is whole.
    for (qsizetype i = m_settled; m_context.fileLinkBefore && i < m_raw.size(); ++i) {
        const auto b = uchar(m_raw[i]);
        if ((b == 0x87 || b == 0xA7) && mayBeLabelLine(i))
            return false;
    }
    QString restText;
    appendDecodedUtf8(restText, rest);
    return part.text == shownPlain(restText);
}

void ContentStream::appendShownPlain(QString &out, QStringView tail) const
{
    qsizetype start = 0;
    qsizetype end = tail.size();
    while (end > start && isSpaceChar(tail[end - 1]))
        --end;
    if (m_context.trimsLeading) {
        while (start < end && isSpaceChar(tail[start]))
            ++start;
    }
    if (start == end)
        return;
    // Whitespace carried over a checkpoint shows once visible text follows it.
    if (!m_context.trimsLeading)
        out += QLatin1StringView(m_carry);
    out += tail.sliced(start, end - start);
}

QString ContentStream::shownPlain(QStringView tail) const
{
    QString out;
    appendShownPlain(out, tail);
    return out;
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
    if (m_openEnd != 0 && extendOpenEnd(delta))
        return;
    m_openEnd = 0;
    if (m_tailPlain && !specialIn(m_raw.size() - delta.size())) {
        extendPlainTail(m_raw.size() - delta.size());
        return;
    }
    m_tailPlain = false;
    m_tailDecoded = -1;
    parseTail();
}

void ContentStream::extendPlainTail(qsizetype from)
{
    // Plain text is its own content: settle up to its last settling byte, show the rest
    // without trailing whitespace. The tail is decoded once, as it arrives; bytes looked at
    // before hold no settling byte that could settle now.
    if (m_tailDecoded < 0) {
        m_tailText.truncate(0);
        m_tailDecoded = m_settled;
        from = m_settled;
    }
    const auto decodeTo = [this](qsizetype end) {
        appendDecodedUtf8(m_tailText,
                          QByteArrayView(m_raw).sliced(m_tailDecoded, end - m_tailDecoded));
        m_tailDecoded = end;
    };
    QString &text = m_content.text;
    qsizetype last = m_raw.size() - 1;
    const qsizetype lowest = std::max(from, m_settled);
    while (last >= lowest && !isSettlingByte(m_raw[last]))
        --last;
    if (last >= lowest) {
        // A settling byte is ASCII: the text may be cut right after it.
        decodeTo(last + 1);
        text.truncate(m_settledTextLength);
        appendShownPlain(text, m_tailText);
        const QStringView part = QStringView(text).sliced(m_settledTextLength);
        // A line holding only a download label may still go when a file link follows; an open
        // link text may still become a file link.
        if (!hasLabelLine(part, !m_context.trimsLeading) &&
            !(m_tailBracket && !endsSettled(part))) {
            const QByteArrayView bytes =
                QByteArrayView(m_raw).sliced(m_settled, last + 1 - m_settled);
            m_context.labelWordBefore =
                m_context.labelWordBefore ||
                bytes.contains("\xD0\xBA\xD0\xB0\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C");
            if (m_tailBracket)
                m_context.markupBefore = m_context.markupBefore || bytes.contains("](");
            m_context.trimsLeading = false;
            moveCheckpoint(last + 1, QByteArray());
            m_tailText.truncate(0);
        }
    }
    decodeTo(decodableEnd(m_raw, m_tailDecoded, m_raw.size()));
    text.truncate(m_settledTextLength);
    if (m_tailDecoded == m_raw.size()) {
        appendShownPlain(text, m_tailText);
        return;
    }
    // A character still to come shows as the whole parse shows it.
    const qsizetype decoded = m_tailText.size();
    const QByteArrayView unfinished = QByteArrayView(m_raw).sliced(m_tailDecoded);
    // QString::fromUtf8 shows each byte of a character cut short as a replacement character.
    if (completeUtf8End(unfinished, 0, unfinished.size()) == 0)
        m_tailText.resize(decoded + unfinished.size(), QChar::ReplacementCharacter);
    else
        appendDecodedUtf8(m_tailText, unfinished);
    appendShownPlain(text, m_tailText);
    m_tailText.truncate(decoded);
}

ContentParser ContentStream::tailParser(qsizetype end) const
{
    // The merged lists of the settled part are lent, not copied: a part copies only the lists
    // it changes.
    ContentParser::Context context = m_context;
    context.listsBefore = &m_before;
    context.mediaKeysBefore = &m_mediaKeys;
    context.fileIDsBefore = &m_fileIDs;
    QByteArray bytes = m_carry;
    bytes.append(QByteArrayView(m_raw).sliced(m_settled, end - m_settled));
    return ContentParser(std::move(bytes), true, MessageContent(), context);
}

void ContentStream::takeLists(MessageContent &part, const ContentParser::Report &report)
{
    const auto take = [](auto &target, auto &source, const auto &before, bool touched,
                         bool &ahead) {
        if (touched) {
            target = std::move(source);
            ahead = true;
        } else if (ahead) {
            target = before;
            ahead = false;
        }
    };
    // The part's files are only those to append to the files before.
    const auto settledFiles = qsizetype(m_before.files.size());
    if (report.filesTouched || std::exchange(m_ahead.files, false))
        m_content.files.erase(m_content.files.begin() + settledFiles, m_content.files.end());
    if (report.filesTouched) {
        m_content.files.insert(m_content.files.end(), part.files.begin(), part.files.end());
        m_ahead.files = true;
    }
    const auto settledMedia = qsizetype(m_before.media.size());
    if (report.mediaTouched && report.mediaAppended) {
        if (std::exchange(m_mediaReplaced, false))
            m_content.media = m_before.media;
        m_content.media.erase(m_content.media.begin() + settledMedia, m_content.media.end());
        m_content.media.insert(m_content.media.end(), part.media.begin(), part.media.end());
        m_ahead.media = true;
    } else if (report.mediaTouched) {
        m_content.media = std::move(part.media);
        m_ahead.media = true;
        m_mediaReplaced = true;
    } else if (std::exchange(m_ahead.media, false)) {
        if (std::exchange(m_mediaReplaced, false))
            m_content.media = m_before.media;
        else
            m_content.media.erase(m_content.media.begin() + settledMedia, m_content.media.end());
    }
    take(m_content.agents, part.agents, m_before.agents, report.agentsTouched, m_ahead.agents);
    take(m_content.activities, part.activities, m_before.activities, report.activitiesTouched,
         m_ahead.activities);
    take(m_content.pause, part.pause, m_before.pause, report.pauseTouched, m_ahead.pause);
    m_content.reasoning.resize(m_before.reasoning.size());
    m_content.reasoning.insert(m_content.reasoning.end(), part.reasoning.begin(),
                               part.reasoning.end());
    m_content.attachments.resize(m_before.attachments.size());
    m_content.attachments.insert(m_content.attachments.end(), part.attachments.begin(),
                                 part.attachments.end());
}

void ContentStream::parseTail()
{
    ContentParser parser = tailParser(m_raw.size());
    MessageContent part = parser.parse();
    m_content.text.truncate(m_settledTextLength);
    m_content.text += part.text;
    takeLists(part, parser.report());
    if (parser.report().leftOpen) {
        noteOpenEnd(part, parser.report());
        return;
    }
    // Visible text ending in a settling byte, or a construct closed after it, settles.
    if (settles(m_raw.size(), part, parser.report())) {
        settle(m_raw.size(), part, parser.report());
        return;
    }
    // Settle after the last construct closed in the part, or at an earlier settling byte, then
    // show what follows. The outcome at one place only changes when the checkpoint moves.
    qsizetype last = m_raw.size() - 1;
    while (last >= m_settled && !isSettlingByte(m_raw[last]))
        --last;
    const qsizetype closed = lastClosingEnd();
    bool settled = false;
    if (closed > last + 1 && closed != m_failedClosing) {
        settled = trySettle(closed);
        if (!settled)
            m_failedClosing = closed;
    }
    if (!settled && (last < m_settled || last + 1 == m_failedSettle || !trySettle(last + 1))) {
        m_failedSettle = last + 1;
        m_tailPlain = readsAsPlain(part, parser.report());
        m_tailBracket = m_tailPlain;
        return;
    }
    m_tailPlain = !specialIn(m_settled);
    m_tailBracket = false;
    if (m_tailPlain)
        extendPlainTail(m_settled);
    else
        parseTail();
}

// Where the last ">" or "```" before the end of the text ends, after the checkpoint: the end
// of a tag, data block or fence that may have closed there; -1 when none.
qsizetype ContentStream::lastClosingEnd() const
{
    for (qsizetype i = m_raw.size() - 2; i >= m_settled; --i) {
        if (m_raw[i] == '>' ||
            (m_raw[i] == '`' && i - 2 >= m_settled && m_raw[i - 1] == '`' && m_raw[i - 2] == '`'))
            return i + 1;
    }
    return -1;
}

// Whether the part up to `end`, parsed without anything left open, may be followed by any text
// without changing: its last byte is a settling byte that shows, or only whitespace and
// constructs that the first passes take out whole follow its last visible character, which is a
// settling byte (or there is none). Nothing later can then reach back over that character.
bool ContentStream::settles(qsizetype end, const MessageContent &part,
                            const ContentParser::Report &report) const
{
    const char last = m_raw[end - 1];
    const bool lastShown = report.trailingSpace.isEmpty() && isSettlingByte(last) &&
                           part.text.endsWith(QLatin1Char(last));
    if (!lastShown) {
        // Link labels, link texts and base64 runs are sought back across whitespace, and see
        // what their own pass or a later one takes out.
        if (report.lateRemoval)
            return false;
        if (part.text.isEmpty())
            return true;
        if (!endsWithSettlingByte(part.text))
            return false;
    }
    return endsSettled(part.text) && !hasLabelLine(part.text, !m_context.trimsLeading);
}

bool ContentStream::trySettle(qsizetype end)
{
    ContentParser parser = tailParser(end);
    MessageContent part = parser.parse();
    if (parser.report().leftOpen || !settles(end, part, parser.report()))
        return false;
    m_content.text.truncate(m_settledTextLength);
    m_content.text += part.text;
    takeLists(part, parser.report());
    settle(end, part, parser.report());
    return true;
}

void ContentStream::moveCheckpoint(qsizetype end, QByteArray carry)
{
    m_settled = end;
    m_carry = std::move(carry);
    m_settledTextLength = m_content.text.size();
    // Places that failed to settle may settle from the new checkpoint.
    m_failedSettle = -1;
    m_failedClosing = -1;
}

void ContentStream::settle(qsizetype end, const MessageContent &part,
                           const ContentParser::Report &report)
{
    // The content holds the part's lists already (takeLists).
    m_before.reasoning.insert(m_before.reasoning.end(), part.reasoning.begin(),
                              part.reasoning.end());
    m_before.attachments.insert(m_before.attachments.end(), part.attachments.begin(),
                                part.attachments.end());
    if (std::exchange(m_ahead.files, false)) {
        for (auto file = m_content.files.begin() + qsizetype(m_before.files.size());
             file != m_content.files.end(); ++file) {
            m_fileIDs.insert(file->fileID);
            m_before.files.push_back(*file);
        }
    }
    if (std::exchange(m_ahead.media, false)) {
        const bool replaced = std::exchange(m_mediaReplaced, false);
        if (replaced)
            m_mediaKeys.clear();
        const qsizetype from = replaced ? 0 : qsizetype(m_before.media.size());
        m_before.media = m_content.media;
        for (auto entry = m_before.media.begin() + from; entry != m_before.media.end(); ++entry) {
            for (const QString &key : entry->identityKeys())
                m_mediaKeys.insert(key);
        }
    }
    if (std::exchange(m_ahead.agents, false))
        m_before.agents = m_content.agents;
    if (std::exchange(m_ahead.activities, false))
        m_before.activities = m_content.activities;
    if (std::exchange(m_ahead.pause, false))
        m_before.pause = m_content.pause;
    m_context.reasoningBefore = qsizetype(m_before.reasoning.size());
    m_context.markupBefore = m_context.markupBefore || report.markup;
    m_context.fileLinkBefore = m_context.fileLinkBefore || report.fileLinkTaken;
    m_context.labelWordBefore = m_context.labelWordBefore || report.labelWord;
    m_context.trimsLeading = m_context.trimsLeading && part.text.isEmpty();
    moveCheckpoint(end, report.trailingSpace);
    m_tailDecoded = -1;
    m_tailPlain = true;
    m_tailBracket = false;
}

} // namespace velmorix::chat
