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

bool isHexChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Where the name of the earliest link to a stored file starts that a ")" may still end, -1 when
// none: a name runs to the next ")" on its line, whatever it holds, but for 1024 bytes at most
// (each character of the text is one byte at least).
qsizetype openFileLinkName(QStringView text)
{
    constexpr QStringView start = u"](/api/v1/files/";
    constexpr QStringView content = u"/content/";
    const qsizetype lineEnd = std::max(text.lastIndexOf(u')'), text.lastIndexOf(u'\n'));
    qsizetype earliest = -1;
    for (qsizetype k = text.lastIndexOf(start); k > lineEnd;
         k = k > 0 ? text.lastIndexOf(start, k - 1) : -1) {
        qsizetype n = k + start.size();
        while (n < text.size() && (isHexChar(text[n]) || text[n] == u'-'))
            ++n;
        const QStringView rest = text.sliced(n);
        if (!content.startsWith(rest) && !rest.startsWith(content))
            continue;
        const qsizetype name = std::min(n + content.size(), text.size());
        // An earlier link's name started earlier still.
        if (text.size() - name > 1024)
            break;
        earliest = name;
    }
    return earliest;
}

bool fileLinkNameOpen(QStringView text)
{
    return openFileLinkName(text) >= 0;
}

// How long a part must be to be passed provisionally.
constexpr qsizetype provisionalPart = 256;

constexpr unsigned bracketReach = 1;
constexpr unsigned nameReach = 2;
constexpr unsigned unsettled = 32;

// What the processed text of a part leaves open at its end.
struct PartEnd
{
    // Unsettled when a reasoning or attachment tag has no ">" or a link target is open;
    // otherwise the Reach bits of a "[" that a later "](" could take as the start of its link
    // text and of stored files' names that a later ")" could end (0: it may be followed by
    // anything without changing).
    unsigned reach = 0;
    // Where in the text that "[" stands and the earliest of those names starts.
    qsizetype bracketAt = -1;
    qsizetype nameAt = -1;
};

PartEnd openAtEnd(QStringView text)
{
    if (const qsizetype t = text.lastIndexOf(u'<'); t >= 0) {
        const QStringView tail = text.sliced(t);
        if ((tail.startsWith(u"<thinking") || tail.startsWith(u"<attachment")) &&
            !tail.contains(u'>'))
            return {unsettled};
    }
    if (const qsizetype k = text.lastIndexOf(u"]("); k >= 0) {
        const QStringView target = text.sliced(k + 2);
        const bool closed = std::any_of(target.begin(), target.end(), [](QChar c) {
            return c == u')' || (c.unicode() < 128 && isSpace(char(c.unicode())));
        });
        if (!closed)
            return {unsettled};
    }
    PartEnd open;
    for (qsizetype i = text.size() - 1, scanned = 0; i >= 0 && scanned <= 1024; --i, ++scanned) {
        const QChar c = text[i];
        if (c == u'[') {
            open.reach |= bracketReach;
            open.bracketAt = i;
            break;
        }
        if (c == u']' || c == u'\n' || c == u'\r')
            break;
    }
    open.nameAt = openFileLinkName(text);
    if (open.nameAt >= 0)
        open.reach |= nameReach;
    return open;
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
        if (!std::all_of(delta.begin(), delta.end(), [this](char b) { return targetByte(b); }))
            return false;
        // The target must stay one of a stored file.
        const QByteArrayView target = QByteArrayView(m_raw).sliced(m_linkTarget);
        return filesPath.startsWith(target) || target.startsWith(filesPath);
    }
    if (m_openEnd & OpenStep)
        return !closesStep(m_raw.size() - delta.size()) && extendOpenStep();
    if ((m_openEnd & OpenCut) && !cutStays(delta))
        return false;
    if ((m_openEnd & OpenData) && !std::all_of(delta.begin(), delta.end(), isBase64))
        return false;
    if ((m_openEnd & OpenMedia) && std::any_of(delta.begin(), delta.end(), [](char b) {
            return b == '<' || b == '>' || b == '\n' || b == '`';
        }))
        return false;
    return true;
}

// Whether the bytes from `from` on complete a closing reasoning tag, or a closing workflow tag
// (a workflow block goes before the step is sought): nothing else ends an open step. When a
// workflow block in the step has closed, a closing reasoning tag may also join up across it.
bool ContentStream::closesStep(qsizetype from) const
{
    const QByteArrayView raw(m_raw);
    for (qsizetype i = raw.indexOf('>', from); i >= 0; i = raw.indexOf('>', i + 1)) {
        const QByteArrayView before = raw.first(i + 1);
        if (before.endsWith("</thinking>") || before.endsWith("</n8n-workflow-data>"))
            return true;
        // What is left of the tag after the block ends in "g>", or is the ">" alone, right
        // after the block and the blanks that go with it.
        const char previous = raw[i - 1];
        if (m_stepWorkflowClosed && (previous == 'g' || previous == '>' || isSpace(previous)))
            return true;
    }
    return false;
}

// Whether `delta` leaves a cut to the end as it was: none of its bytes can end the tag that cut,
// nor make a construct that the passes before the cut still read.
bool ContentStream::cutStays(QByteArrayView delta)
{
    for (const char b : delta) {
        if (b == '>' || (m_cutSeesLinks && (b == ']' || b == ')')) ||
            (m_cutSeesLabelWord && uchar(b) >= 0x80))
            return false;
    }
    // Backticks may close a media fence after the checkpoint; a fence may open at any byte.
    if (m_cutFence)
        return !delta.contains('`');
    const qsizetype from = m_raw.size() - delta.size();
    const QByteArrayView around = QByteArrayView(m_raw).sliced(std::max(m_settled, from - 7));
    return !around.contains("```image") && !around.contains("```video");
}

void ContentStream::noteOpenEnd(const MessageContent &part, const ContentParser::Report &report)
{
    m_openEnd = 0;
    if (report.openStepFrom >= 0) {
        const qsizetype from = m_settled + report.openStepFrom - m_carry.size();
        QString &text = m_content.reasoning.back().text;
        QString parsed = std::move(text);
        text.clear();
        m_stepFrom = from;
        m_stepWorkflowClosed =
            QByteArrayView(m_raw).sliced(m_settled).contains("</n8n-workflow-data>");
        m_stepDecoded = from;
        m_stepSpace.clear();
        m_stepTail = 0;
        if (!extendOpenStep()) {
            text = std::move(parsed);
            return;
        }
        m_openEnd = OpenStep;
        return;
    }
    if (!part.reasoning.empty() && !part.reasoning.back().isComplete)
        return;
    if (report.cutByAttachment || report.cutByDataTag) {
        m_openEnd = OpenCut;
        m_cutSeesLinks = report.cutByDataTag;
        m_cutSeesLabelWord = report.cutByDataTag && labelWordMatters(report);
        const QByteArrayView rest = QByteArrayView(m_raw).sliced(m_settled);
        m_cutFence = rest.contains("```image") || rest.contains("```video");
        return;
    }
    if (report.dataCutToEnd) {
        // A link target may run on into the block.
        if (report.linkSeen)
            return;
        m_openEnd |= OpenData;
    }
    if (report.mediaCutToEnd)
        m_openEnd |= OpenMedia;
    // The label word decides whether lines that hold only a label go; it may be spelt in a
    // target that is still hidden.
    m_targetSeesLabelWord = labelWordMatters(report);
    if (m_openEnd == 0)
        m_openEnd = openTagOrLink(part);
    if (m_openEnd == OpenFileLink)
        m_linkTarget = m_raw.lastIndexOf("](") + 2;
}

// Whether the label word, spelt by more text, would make the label-line pass run: it looks for
// the word after file links were taken out, and only then.
bool ContentStream::labelWordMatters(const ContentParser::Report &report) const
{
    return (report.fileLinkTaken || m_context.fileLinkBefore) && !report.labelLinesSought;
}

bool ContentStream::targetByte(char b) const
{
    return linkByte(b) || (uchar(b) >= 0x80 && !m_targetSeesLabelWord);
}

// Whether the text ends in an opening tag or a stored file's link target that the parse hid, and
// that bytes which cannot end it (tagByte, linkByte) leave hidden without touching anything
// else: no pass can then see them.
unsigned ContentStream::openTagOrLink(const MessageContent &part) const
{
    // Only the text after the checkpoint is looked at: what is before it is settled.
    const QByteArrayView raw(m_raw);
    const QByteArrayView tail = raw.sliced(m_settled);
    const auto inRaw = [this](qsizetype inTail) { return inTail < 0 ? -1 : m_settled + inTail; };
    const qsizetype t = inRaw(tail.lastIndexOf('<'));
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
    const qsizetype k = inRaw(tail.lastIndexOf("]("));
    if (k < m_settled || k < t)
        return 0;
    const QByteArrayView target = raw.sliced(k + 2);
    if (!std::all_of(target.begin(), target.end(), [this](char b) { return targetByte(b); }) ||
        !(filesPath.startsWith(target) || target.startsWith(filesPath)) ||
        completeUtf8End(target, 0, target.size()) != target.size() ||
        part.text.endsWith(QString::fromUtf8(raw.sliced(k))))
        return 0;
    return unsigned(OpenFileLink);
}

bool ContentStream::extendOpenStep()
{
    // A closing tag cut short at the end is no part of the step's text, unless more text shows
    // it was none.
    qsizetype end = m_raw.size();
    for (qsizetype i = end - 1; i >= std::max(m_stepFrom, end - 11); --i) {
        if (m_raw[i] == '<') {
            if (QByteArrayView("</thinking>").startsWith(QByteArrayView(m_raw).sliced(i)))
                end = i;
            break;
        }
    }
    if (end < m_stepDecoded)
        return false;
    const qsizetype complete = completeUtf8End(m_raw, m_stepDecoded, end);
    // A character cut short before a held back tag is an invalid one.
    if (complete < 0 || (complete < end && end < m_raw.size()))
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
    // After a "]" of the tail it may open a link target; it may end a stored file's name.
    if ((byte == '(' && m_tailBracket) || (byte == ')' && m_tailName))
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
    if (report.leftOpen || report.reasoningTagOpen || report.workflowOpen ||
        report.attachmentTagOpen || !part.reasoning.empty() || !part.attachments.empty() ||
        report.filesTouched || report.mediaTouched || report.agentsTouched ||
        report.activitiesTouched || report.pauseTouched)
        return false;
    const QByteArrayView rest = QByteArrayView(m_raw).sliced(m_settled);
    if (rest.contains('<') || mayOpenFence(rest))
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
    const qsizetype from = m_raw.size() - delta.size();
    if (const qsizetype pass = passReachedBack(from); pass >= 0) {
        goBack(pass);
    } else if (m_openEnd == 0 || !extendOpenEnd(delta)) {
        m_openEnd = 0;
        if (m_tailPlain && !specialIn(from)) {
            extendPlainTail(from);
        } else {
            m_tailPlain = false;
            m_tailDecoded = -1;
            parseTail();
        }
    }
    letReachExpire();
}

// A checkpoint moves provisionally only once the part is long: what is open there mostly closes
// soon, and going back costs a copy of the lists and a parse.
bool ContentStream::passesSoon(unsigned reach, qsizetype end) const
{
    return newReach(reach) == 0 || end - m_settled >= provisionalPart;
}

unsigned ContentStream::newReach(unsigned reach) const
{
    // A tag that an earlier pass left open takes the stream back there anyway.
    for (const Pass &pass : m_passes)
        reach &= ~(pass.reach & (ReachTag | ReachWorkflow | ReachSelfClose));
    return reach;
}

void ContentStream::passProvisionally(Passed passed, qsizetype end)
{
    passed.reach = newReach(passed.reach);
    // Positions in the part's text become positions in the content's.
    passed.bracketAt += passed.bracketAt >= 0 ? m_settledTextLength : 0;
    passed.nameAt += passed.nameAt >= 0 ? m_settledTextLength : 0;
    // A later "[" stands between an earlier one and any "](" to come.
    if (passed.reach & ReachBracket) {
        for (Pass &pass : m_passes)
            pass.reach &= ~unsigned(ReachBracket);
        std::erase_if(m_passes, [](const Pass &pass) { return pass.reach == 0; });
    }
    if (passed.reach == 0)
        return;
    m_passes.push_back(Pass{Checkpoint{m_settled, m_context, m_settledTextLength, m_carry,
                                       m_before.reasoning.size(), m_before.attachments.size(),
                                       m_before.files.size(), m_before.media, m_before.agents,
                                       m_before.activities, m_before.pause},
                            end, passed.reach, passed.bracketAt, passed.nameAt});
}

// Which of `reach` a byte at i finishes, given where the last "[", line feed and byte that may
// start a construct (which the passes before the link pass could take out) stand before it and
// where the construct's part ended: a "[" or a line feed after that, with nothing in between
// that could go, keeps a "]" or ")" from reaching back.
unsigned ContentStream::reachingAt(qsizetype i, unsigned reach, qsizetype partEnd,
                                   const Marks &marks) const
{
    const char b = m_raw[i];
    const bool plainSince = marks.construct < partEnd;
    // The "[" must still be open: one of a link taken out is no longer there when the last
    // link target is looked at.
    if (b == ']' && (reach & ReachBracket) &&
        !(plainSince && marks.bracket >= partEnd && marks.bracket > marks.closingBracket))
        return ReachBracket;
    if (b == ')' && (reach & ReachName) && !(plainSince && marks.lineFeed >= partEnd))
        return ReachName;
    if (b == '>' && (reach & ReachTag))
        return ReachTag;
    if (b != '>')
        return 0;
    const QByteArrayView before = QByteArrayView(m_raw).first(i);
    if ((reach & ReachWorkflow) && before.endsWith("</n8n-workflow-data"))
        return ReachWorkflow;
    // "/>" may also close up when a closed reasoning, workflow or media block before the ">"
    // goes, as the passes before the attachment pass take them out.
    if (reach & ReachSelfClose) {
        qsizetype end = i;
        while (end > 0 && isSpace(m_raw[end - 1]))
            --end;
        if (before.endsWith('/') || before.endsWith("</thinking>") || before.endsWith("\n```") ||
            before.first(end).endsWith("</n8n-workflow-data>"))
            return ReachSelfClose;
    }
    return 0;
}

void ContentStream::Marks::note(QByteArrayView raw, qsizetype i)
{
    const char b = raw[i];
    if (b == '[')
        bracket = i;
    else if (b == ']')
        closingBracket = i;
    else if (b == '\n')
        lineFeed = i;
    else if (b == '<' || (b == '`' && i >= 2 && raw[i - 1] == '`' && raw[i - 2] == '`'))
        construct = i;
}

// Whether the text from `end` on, which has come already, finishes what a part up to `end`
// leaves open.
bool ContentStream::reachesBack(unsigned reach, qsizetype end) const
{
    Marks marks;
    for (qsizetype i = end; reach != 0 && i < m_raw.size(); ++i) {
        if (reachingAt(i, reach, end, marks) != 0)
            return true;
        marks.note(m_raw, i);
    }
    return false;
}

// The earliest provisional pass that the bytes from `from` on reach back across; -1 if none.
qsizetype ContentStream::passReachedBack(qsizetype from)
{
    qsizetype earliest = -1;
    for (qsizetype i = from; i < m_raw.size(); ++i) {
        for (qsizetype j = 0; j < qsizetype(m_passes.size()) && (earliest < 0 || j < earliest);
             ++j) {
            const Pass &pass = m_passes[std::size_t(j)];
            if (reachingAt(i, pass.reach, pass.at, m_marks) != 0)
                earliest = j;
        }
        m_marks.note(m_raw, i);
    }
    return earliest;
}

void ContentStream::goBack(qsizetype pass)
{
    Checkpoint to = std::move(m_passes[std::size_t(pass)].to);
    m_passes.erase(m_passes.begin() + pass, m_passes.end());
    m_settled = to.settled;
    m_context = to.context;
    m_settledTextLength = to.settledTextLength;
    m_carry = std::move(to.carry);
    m_before.reasoning.resize(to.reasoning);
    m_before.attachments.resize(to.attachments);
    for (auto file = m_before.files.begin() + qsizetype(to.files); file != m_before.files.end();
         ++file)
        m_fileIDs.remove(file->fileID);
    m_before.files.resize(to.files);
    m_before.media = std::move(to.media);
    m_mediaKeys.clear();
    for (const MediaArtifact &entry : m_before.media) {
        for (const QString &key : entry.identityKeys())
            m_mediaKeys.insert(key);
    }
    m_before.agents = std::move(to.agents);
    m_before.activities = std::move(to.activities);
    m_before.pause = std::move(to.pause);
    // The content's lists follow those before once the tail is parsed again (takeLists).
    m_content.text.truncate(m_settledTextLength);
    m_ahead = Ahead{true, true, true, true, true};
    m_mediaReplaced = true;
    m_openEnd = 0;
    m_tailPlain = false;
    m_tailBracket = false;
    m_tailName = false;
    m_tailDecoded = -1;
    m_failedSettle = -1;
    m_failedClosing = -1;
    parseTail();
}

void ContentStream::letReachExpire()
{
    // A link text holds at most 1023 bytes and a name 1024; a character is one byte at least.
    const qsizetype size = m_content.text.size();
    for (Pass &pass : m_passes) {
        if ((pass.reach & ReachBracket) && size - pass.bracketAt > 1024)
            pass.reach &= ~unsigned(ReachBracket);
        if ((pass.reach & ReachName) && size - pass.nameAt > 1024)
            pass.reach &= ~unsigned(ReachName);
    }
    std::erase_if(m_passes, [](const Pass &pass) { return pass.reach == 0; });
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
        const PartEnd open = m_tailBracket ? openAtEnd(part) : PartEnd();
        if (!hasLabelLine(part, !m_context.trimsLeading) && !(open.reach & Unsettled) &&
            !reachesBack(open.reach, last + 1) && passesSoon(open.reach, last + 1)) {
            if (open.reach != 0)
                passProvisionally({open.reach, open.bracketAt, open.nameAt}, last + 1);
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
    if (const std::optional<Passed> passed = settles(m_raw.size(), part, parser.report())) {
        settle(m_raw.size(), part, parser.report(), *passed);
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
        m_tailName = m_tailPlain && fileLinkNameOpen(part.text);
        return;
    }
    m_tailBracket = false;
    m_tailName = false;
    m_tailPlain = !specialIn(m_settled);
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
// settling byte (or there is none). Nothing later can then reach back over that character, but
// for the constructs in the Reach bits of the result, which only one kind of byte can finish.
std::optional<ContentStream::Passed>
ContentStream::settles(qsizetype end, const MessageContent &part,
                       const ContentParser::Report &report) const
{
    static_assert(ReachBracket == bracketReach && ReachName == nameReach && Unsettled == unsettled);
    if (report.leftOpen)
        return std::nullopt;
    const unsigned tags = (report.reasoningTagOpen ? unsigned(ReachTag) : 0U) |
                          (report.workflowOpen ? unsigned(ReachWorkflow) : 0U) |
                          (report.attachmentTagOpen ? unsigned(ReachSelfClose) : 0U);
    const char last = m_raw[end - 1];
    const bool lastShown = report.trailingSpace.isEmpty() && isSettlingByte(last) &&
                           part.text.endsWith(QLatin1Char(last));
    if (!lastShown) {
        // Link labels, link texts and base64 runs are sought back across whitespace, and see
        // what their own pass or a later one takes out.
        if (report.lateRemoval)
            return std::nullopt;
        if (part.text.isEmpty())
            return passesSoon(tags, end) ? std::optional(Passed{tags}) : std::nullopt;
        if (!endsWithSettlingByte(part.text))
            return std::nullopt;
    }
    const PartEnd open = openAtEnd(part.text);
    if ((open.reach & Unsettled) || hasLabelLine(part.text, !m_context.trimsLeading))
        return std::nullopt;
    // The text after `end` that has come already must not finish what the part leaves open.
    if (reachesBack(tags | open.reach, end) || !passesSoon(tags | open.reach, end))
        return std::nullopt;
    return Passed{tags | open.reach, open.bracketAt, open.nameAt};
}

bool ContentStream::trySettle(qsizetype end)
{
    ContentParser parser = tailParser(end);
    MessageContent part = parser.parse();
    const std::optional<Passed> passed = settles(end, part, parser.report());
    if (!passed)
        return false;
    m_content.text.truncate(m_settledTextLength);
    m_content.text += part.text;
    takeLists(part, parser.report());
    settle(end, part, parser.report(), *passed);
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
                           const ContentParser::Report &report, Passed passed)
{
    if (passed.reach != 0)
        passProvisionally(passed, end);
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
    m_tailName = false;
}

} // namespace velmorix::chat
