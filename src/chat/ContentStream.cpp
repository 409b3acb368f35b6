#include "ContentStream.h"

#include "Utf8Scan.h"

#include <QtCore/QRegularExpression>

#include <utility>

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

} // namespace

bool ContentStream::extendOpenEnd(QByteArrayView delta)
{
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
    // The step's text is its content without whitespace at either end.
    const QString added =
        QString::fromUtf8(m_raw.constData() + m_stepDecoded, complete - m_stepDecoded);
    m_stepDecoded = complete;
    qsizetype first = 0;
    if (text.isEmpty()) {
        m_stepSpace.clear();
        while (first < added.size() && isSpaceChar(added[first]))
            ++first;
    }
    qsizetype last = added.size();
    while (last > first && isSpaceChar(added[last - 1]))
        --last;
    if (last > first) {
        text += m_stepSpace;
        text += QStringView(added).sliced(first, last - first);
        m_stepSpace = added.sliced(last);
    } else {
        m_stepSpace += QStringView(added).sliced(first);
    }
    if (complete < end) {
        const QString unfinished = QString::fromUtf8(m_raw.constData() + complete, end - complete);
        const QString shown = text.isEmpty() ? unfinished : m_stepSpace + unfinished;
        text += shown;
        m_stepTail = shown.size();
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
        if (c == ' ' || c == '\t' || c == '*' || c == ':') {
            ++p;
            continue;
        }
        if (c < 0x80) {
            possible = false;
            ++p;
            continue;
        }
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
        if (c == 0xF0 && p + 3 < lead && data[p + 1] == 0x9F && data[p + 2] == 0x93 &&
            data[p + 3] == 0x8E) {
            p += 4;
            continue;
        }
        if ((c == 0xD0 || c == 0xD1) && p + 1 < lead) {
            // С К А Ч Т Ь Ф Й Л in either case.
            static constexpr std::array<uchar, 13> rowD0{0xA1, 0x9A, 0xBA, 0x90, 0xB0, 0xA7, 0xA2,
                                                         0xAC, 0xA4, 0x99, 0xB9, 0x9B, 0xBB};
            static constexpr std::array<uchar, 5> rowD1{0x81, 0x87, 0x82, 0x8C, 0x84};
            const uchar d = data[p + 1];
            const bool letter = c == 0xD0 ? std::find(rowD0.begin(), rowD0.end(), d) != rowD0.end()
                                          : std::find(rowD1.begin(), rowD1.end(), d) != rowD1.end();
            if (!letter)
                possible = false;
            p += 2;
            continue;
        }
        possible = false;
        ++p;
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
    if (rest.contains('<') || rest.contains('`') || fileLinkNameOpen(part.text))
        return false;
    // A line that may still become a download label goes once it is whole.
    for (qsizetype i = m_settled; m_context.fileLinkBefore && i < m_raw.size(); ++i) {
        const auto b = uchar(m_raw[i]);
        if ((b == 0x87 || b == 0xA7) && mayBeLabelLine(i))
            return false;
    }
    return part.text == shownPlain(QString::fromUtf8(rest));
}

QString ContentStream::shownPlain(QStringView tail) const
{
    qsizetype start = 0;
    qsizetype end = tail.size();
    if (m_context.trimsLeading) {
        while (start < end && isSpaceChar(tail[start]))
            ++start;
    }
    while (end > start && isSpaceChar(tail[end - 1]))
        --end;
    if (start == end)
        return QString();
    // Whitespace carried over a checkpoint shows once visible text follows it.
    if (m_context.trimsLeading)
        return tail.sliced(start, end - start).toString();
    return QLatin1StringView(m_carry) + tail.sliced(start, end - start);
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
        m_tailText.clear();
        m_tailDecoded = m_settled;
        from = m_settled;
    }
    const auto decodeTo = [this](qsizetype end) {
        m_tailText += QString::fromUtf8(m_raw.constData() + m_tailDecoded, end - m_tailDecoded);
        m_tailDecoded = end;
    };
    qsizetype last = m_raw.size() - 1;
    const qsizetype lowest = std::max(from, m_settled);
    while (last >= lowest && !isSettlingByte(m_raw[last]))
        --last;
    if (last >= lowest) {
        // A settling byte is ASCII: the text may be cut right after it.
        decodeTo(last + 1);
        const QString part = shownPlain(m_tailText);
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
            m_settled = last + 1;
            m_carry.clear();
            m_failedSettle = -1;
            m_content.text.truncate(m_settledTextLength);
            m_content.text += part;
            m_settledTextLength = m_content.text.size();
            m_tailText.clear();
        }
    }
    decodeTo(decodableEnd(m_raw, m_tailDecoded, m_raw.size()));
    QString &text = m_content.text;
    text.truncate(m_settledTextLength);
    if (m_tailDecoded == m_raw.size()) {
        text += shownPlain(m_tailText);
        return;
    }
    // A character still to come shows as the whole parse shows it.
    const QString tail = m_tailText + QString::fromUtf8(m_raw.constData() + m_tailDecoded,
                                                        m_raw.size() - m_tailDecoded);
    text += shownPlain(tail);
}

ContentParser ContentStream::tailParser(qsizetype end) const
{
    // The merged lists of the settled part are lent, not copied: a part copies only the lists
    // it changes.
    ContentParser::Context context = m_context;
    context.listsBefore = &m_before;
    context.mediaKeysBefore = &m_mediaKeys;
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
    take(m_content.files, part.files, m_before.files, report.filesTouched, m_ahead.files);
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
    // Settle at an earlier settling byte, then show what follows it.
    qsizetype last = m_raw.size() - 1;
    while (last >= m_settled && !isSettlingByte(m_raw[last]))
        --last;
    // The outcome at one place only changes when the checkpoint moves.
    if (last < m_settled || last + 1 == m_failedSettle || !trySettle(last + 1)) {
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

void ContentStream::settle(qsizetype end, const MessageContent &part,
                           const ContentParser::Report &report)
{
    // The content holds the part's lists already (takeLists).
    m_before.reasoning.insert(m_before.reasoning.end(), part.reasoning.begin(),
                              part.reasoning.end());
    m_before.attachments.insert(m_before.attachments.end(), part.attachments.begin(),
                                part.attachments.end());
    if (std::exchange(m_ahead.files, false))
        m_before.files = m_content.files;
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
    m_failedSettle = -1;
    m_context.reasoningBefore = qsizetype(m_before.reasoning.size());
    m_context.markupBefore = m_context.markupBefore || report.markup;
    m_context.fileLinkBefore = m_context.fileLinkBefore || report.fileLinkTaken;
    m_context.labelWordBefore = m_context.labelWordBefore || report.labelWord;
    m_context.trimsLeading = m_context.trimsLeading && part.text.isEmpty();
    m_settled = end;
    m_carry = report.trailingSpace;
    m_tailDecoded = -1;
    m_settledTextLength = m_content.text.size();
    m_tailPlain = true;
    m_tailBracket = false;
}

} // namespace velmorix
