#include "chat/content/ContentParser.h"

#include "chat/content/Utf8Scan.h"
#include "chat/wire/FileLinks.h"
#include "chat/wire/UpsertById.h"
#include "core/json/JSONValue.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

constexpr QByteArrayView workflowOpen = "<n8n-workflow-data>";
constexpr QByteArrayView workflowClose = "</n8n-workflow-data>";
constexpr QByteArrayView thinkingOpen = "<thinking";
constexpr QByteArrayView thinkingClose = "</thinking>";
constexpr QByteArrayView attachmentOpen = "<attachment";
constexpr QByteArrayView selfClose = "/>";
constexpr QByteArrayView linkStart = "](";
constexpr QByteArrayView fileLinkStart = "](/api/v1/files/";
constexpr QByteArrayView filesPath = "/api/v1/files/";
constexpr QByteArrayView contentPath = "/content";
constexpr QByteArrayView mediaClose = "\n```";
// "качать" in UTF-8.
constexpr QByteArrayView labelWord = "\xD0\xBA\xD0\xB0\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C";

struct Fence
{
    QByteArrayView text;
    MediaArtifact::Kind kind;
};
constexpr std::array<Fence, 2> fences{Fence{"```image", MediaArtifact::Kind::Image},
                                      Fence{"```video", MediaArtifact::Kind::Video}};

constexpr qsizetype linkTextLimit = 1023;
constexpr qsizetype pathNameLimit = 1024;
constexpr int labelWindowCharacters = 48;

bool isSpace(char byte)
{
    const auto b = uchar(byte);
    return b == 32 || (b >= 9 && b <= 13);
}

bool isAsciiLetter(char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool isDigit(char b)
{
    return b >= '0' && b <= '9';
}

bool isHex(char b)
{
    return isDigit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
}

// The text that a label before a file link may consist of; it must run to the link.
const QRegularExpression &labelExpression()
{
    static const QRegularExpression expression(
        u"(?:📎\\s*)?(?:\\*\\*)?\\s*(?:Скачать(?:\\s+файл)?|Download(?:\\s+file)?)?\\s*(?:\\*\\*)?\\s*:?\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// A line that holds nothing but a label. "(*ANY)" lets "^" and "$" stand at every kind of line
// break, not only at line feeds.
const QRegularExpression &labelLineExpression()
{
    static const QRegularExpression expression(
        u"(*ANY)^[ \\t]*(?:📎[ \\t]*)?\\*{0,2}Скачать(?:[ \\t]+файл)?\\*{0,2}[ \\t]*:?[ \\t]*$\\n?"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption |
            QRegularExpression::MultilineOption);
    return expression;
}

QString stepTitle(const QString &stepID)
{
    if (stepID == u"classify"_s)
        return u"Определение типа запроса"_s;
    if (stepID == u"reasoning"_s)
        return u"Процесс размышления"_s;
    return u"Шаг"_s;
}

// The first `count` user-perceived characters.
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

// A number in the C locale that takes the whole text: optional sign, decimal or "0x"
// hexadecimal digits with an optional exponent.
std::optional<double> parseDuration(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    QByteArray bytes = text.toUtf8();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        format = std::chars_format::hex;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, format);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// Invalid UTF-8 becomes U+FFFD here, once, so that every later step works on valid text and
// byte offsets and character offsets always convert exactly.
QByteArray validUtf8(QByteArray bytes, bool &rewritten)
{
    rewritten = completeUtf8End(bytes, 0, bytes.size()) != bytes.size();
    // A byte order mark at the start stays, as it does in a valid text.
    return rewritten ? decodedUtf8(bytes).toUtf8() : bytes;
}

// Length of the line break that starts at i, 0 when none: every break that "(*ANY)" knows.
qsizetype lineBreakAt(const uchar *data, qsizetype size, qsizetype i)
{
    const uchar b = data[i];
    if (b == '\r')
        return i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
    if (b == '\n' || b == 0x0B || b == 0x0C)
        return 1;
    if (b == 0xC2 && i + 1 < size && data[i + 1] == 0x85)
        return 2;
    if (b == 0xE2 && i + 2 < size && data[i + 1] == 0x80 &&
        (data[i + 2] == 0xA8 || data[i + 2] == 0xA9))
        return 3;
    return 0;
}

// Whether the bytes just before i end a line break.
bool lineBreakEndingAt(const uchar *data, qsizetype i)
{
    const uchar b = data[i - 1];
    if (b == '\n' || b == '\r' || b == 0x0B || b == 0x0C)
        return true;
    if (b == 0x85)
        return i >= 2 && data[i - 2] == 0xC2;
    if (b == 0xA8 || b == 0xA9)
        return i >= 3 && data[i - 3] == 0xE2 && data[i - 2] == 0x80;
    return false;
}

// Bytes of the UTF-8 form of the first `units` UTF-16 code units of text.
qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                 QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

// Whether data[start, end) holds only what a label line may hold. Cheaper than the expression,
// which then only runs on lines that pass.
bool mayBeLabelLine(const uchar *data, qsizetype start, qsizetype end)
{
    for (qsizetype p = start; p < end;) {
        const qsizetype length = downloadLabelCharLength(data, p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

} // namespace

qsizetype downloadLabelCharLength(const uchar *data, qsizetype at, qsizetype end)
{
    const uchar c = data[at];
    if (c == ' ' || c == '\t' || c == '*' || c == ':')
        return 1;
    if (c == 0xF0 && at + 3 < end && data[at + 1] == 0x9F && data[at + 2] == 0x93 &&
        data[at + 3] == 0x8E)
        return 4;
    if ((c != 0xD0 && c != 0xD1) || at + 1 >= end)
        return 0;
    // С К А Ч Т Ь Ф Й Л in either case.
    static constexpr std::array<uchar, 13> rowD0{0xA1, 0x9A, 0xBA, 0x90, 0xB0, 0xA7, 0xA2,
                                                 0xAC, 0xA4, 0x99, 0xB9, 0x9B, 0xBB};
    static constexpr std::array<uchar, 5> rowD1{0x81, 0x87, 0x82, 0x8C, 0x84};
    const uchar d = data[at + 1];
    const bool letter = c == 0xD0 ? std::find(rowD0.begin(), rowD0.end(), d) != rowD0.end()
                                  : std::find(rowD1.begin(), rowD1.end(), d) != rowD1.end();
    return letter ? 2 : 0;
}

ContentParser::ContentParser(QByteArray bytes, bool isStreaming)
    : ContentParser(std::move(bytes), isStreaming, MessageContent(), Context())
{}

ContentParser::ContentParser(QByteArray bytes, bool isStreaming, MessageContent result,
                             Context context)
    : m_isStreaming(isStreaming), m_result(std::move(result)), m_context(context),
      m_mediaAppending(context.listsBefore != nullptr && context.mediaKeysBefore != nullptr)
{
    bool rewritten = false;
    m_bytes = validUtf8(std::move(bytes), rewritten);
    m_offsetsKept = !rewritten;
}

qsizetype ContentParser::find(QByteArrayView needle, qsizetype from) const
{
    if (needle.isEmpty() || from < 0 || from + needle.size() > m_bytes.size())
        return -1;
    // memmem skips to candidate first bytes quickly; most needles are absent from most texts.
    const void *hit = memmem(m_bytes.constData() + from, std::size_t(m_bytes.size() - from),
                             needle.data(), std::size_t(needle.size()));
    return hit ? static_cast<const char *>(hit) - m_bytes.constData() : -1;
}

qsizetype ContentParser::findLast(QByteArrayView needle) const
{
    // memrchr to the candidates: the searches that find nothing run over the whole text.
    const char *data = m_bytes.constData();
    for (std::size_t length = std::size_t(m_bytes.size()); !needle.isEmpty();) {
        const void *hit = memrchr(data, needle.front(), length);
        if (!hit)
            break;
        const auto at = static_cast<const char *>(hit) - data;
        if (QByteArrayView(m_bytes).sliced(at).startsWith(needle))
            return at;
        length = std::size_t(at);
    }
    return -1;
}

ContentParser::Range ContentParser::trimmed(Range range) const
{
    while (range.start < range.end && isSpace(m_bytes[range.start]))
        ++range.start;
    while (range.end > range.start && isSpace(m_bytes[range.end - 1]))
        --range.end;
    return range;
}

QString ContentParser::decode(Range range) const
{
    return QString::fromUtf8(m_bytes.constData() + range.start, range.end - range.start);
}

QString ContentParser::decodeText(Range range) const
{
    return decodedUtf8(QByteArrayView(m_bytes).sliced(range.start, range.end - range.start));
}

void ContentParser::removeRanges(const std::vector<Range> &ranges)
{
    if (ranges.empty())
        return;
    QByteArray out;
    out.reserve(m_bytes.size());
    qsizetype last = 0;
    for (const Range &range : ranges) {
        if (range.start < last)
            continue;
        out.append(m_bytes.constData() + last, range.start - last);
        last = range.end;
    }
    out.append(m_bytes.constData() + last, m_bytes.size() - last);
    m_bytes = std::move(out);
}

std::optional<ContentParser::OpenTag> ContentParser::findOpenTag(QByteArrayView needle,
                                                                 qsizetype from) const
{
    const qsizetype size = m_bytes.size();
    for (qsizetype position = from;;) {
        const qsizetype s = find(needle, position);
        if (s < 0)
            return std::nullopt;
        const qsizetype e = s + needle.size();
        if (e == size)
            return OpenTag{{s, size}, {size, size}, false};
        if (m_bytes[e] == '>')
            return OpenTag{{s, e + 1}, {e, e}, true};
        if (isSpace(m_bytes[e])) {
            const qsizetype g = m_bytes.indexOf('>', e);
            if (g >= 0)
                return OpenTag{{s, g + 1}, {e, g}, true};
            return OpenTag{{s, size}, {e, size}, false};
        }
        position = e;
    }
}

ContentParser::Attributes ContentParser::parseAttributes(Range range) const
{
    Attributes attributes;
    qsizetype p = range.start;
    while (p < range.end) {
        const char b = m_bytes[p];
        if (!isAsciiLetter(b) && b != '_') {
            ++p;
            continue;
        }
        qsizetype q = p;
        while (q < range.end && (isAsciiLetter(m_bytes[q]) || isDigit(m_bytes[q]) ||
                                 m_bytes[q] == '_' || m_bytes[q] == '-'))
            ++q;
        if (q + 1 < range.end && m_bytes[q] == '=' && m_bytes[q + 1] == '"') {
            const qsizetype valueStart = q + 2;
            qsizetype valueEnd = valueStart;
            while (valueEnd < range.end && m_bytes[valueEnd] != '"')
                ++valueEnd;
            if (valueEnd >= range.end)
                return attributes;
            attributes.insert(decode({p, q}), decode({valueStart, valueEnd}));
            p = valueEnd + 1;
        } else {
            p = q;
        }
    }
    return attributes;
}

MessageContent ContentParser::parse()
{
    // The tag passes find nothing without a "<"; a continuation mostly has none.
    const bool hasTag = m_bytes.contains('<');
    m_report.markup = hasTag || contains(linkStart);
    m_report.labelWord = contains(labelWord);
    const bool mayHaveMarkup = m_report.markup || m_context.markupBefore;
    const bool hasFence = m_bytes.contains('`') &&
                          std::any_of(fences.begin(), fences.end(),
                                      [this](const Fence &fence) { return contains(fence.text); });
    if (mayHaveMarkup) {
        if (hasTag) {
            stripWorkflowBlocks();
            extractReasoning();
        }
        if (hasFence)
            extractMedia();
        if (hasTag)
            extractAttachments();
        extractDataBlocks();
        extractFileLinks();
        stripStrayDataTags();
        if (m_isStreaming)
            trimStreamingTail();
    } else if (hasFence) {
        extractMedia();
    }
    qsizetype end = m_bytes.size();
    while (end > 0 && isSpace(m_bytes[end - 1]))
        --end;
    if (end < m_bytes.size())
        m_report.trailingSpace = m_bytes.sliced(end);
    qsizetype start = 0;
    while (m_context.trimsLeading && start < end && isSpace(m_bytes[start]))
        ++start;
    m_result.text = decodeText({start, end});
    return std::move(m_result);
}

void ContentParser::addFile(const ContentFile &file)
{
    const auto same = [&file](const ContentFile &f) { return f.fileID == file.fileID; };
    if (m_context.fileIDsBefore) {
        // Only the new files: the list before is neither copied nor searched.
        m_report.filesTouched = true;
        if (!m_context.fileIDsBefore->contains(file.fileID) &&
            std::none_of(m_result.files.begin(), m_result.files.end(), same))
            m_result.files.push_back(file);
        return;
    }
    if (!std::exchange(m_report.filesTouched, true) && m_context.listsBefore)
        m_result.files = m_context.listsBefore->files;
    if (std::none_of(m_result.files.begin(), m_result.files.end(), same))
        m_result.files.push_back(file);
}

std::vector<MediaArtifact> &ContentParser::media()
{
    if (!std::exchange(m_report.mediaTouched, true) && m_context.listsBefore)
        m_result.media = m_context.listsBefore->media;
    return m_result.media;
}

qsizetype ContentParser::mediaCount()
{
    if (m_mediaAppending)
        return qsizetype(m_context.listsBefore->media.size() + m_result.media.size());
    return qsizetype(media().size());
}

void ContentParser::mergeMedia(const MediaArtifact &artifact)
{
    if (m_mediaAppending) {
        const QStringList keys = artifact.identityKeys();
        m_report.mediaTouched = true;
        if (std::none_of(keys.cbegin(), keys.cend(), [this](const QString &key) {
                return m_context.mediaKeysBefore->contains(key);
            })) {
            m_report.mediaAppended = true;
            merge(m_result.media, artifact);
            return;
        }
        // It may update an entry from before: hold the whole list from here on.
        m_mediaAppending = false;
        m_report.mediaAppended = false;
        std::vector<MediaArtifact> own = std::move(m_result.media);
        m_result.media = m_context.listsBefore->media;
        m_result.media.insert(m_result.media.end(), own.begin(), own.end());
    }
    merge(media(), artifact);
}

std::vector<AgentCard> &ContentParser::agents()
{
    if (!std::exchange(m_report.agentsTouched, true) && m_context.listsBefore)
        m_result.agents = m_context.listsBefore->agents;
    return m_result.agents;
}

std::vector<ActivityItem> &ContentParser::activities()
{
    if (!std::exchange(m_report.activitiesTouched, true) && m_context.listsBefore)
        m_result.activities = m_context.listsBefore->activities;
    return m_result.activities;
}

void ContentParser::stripWorkflowBlocks()
{
    std::vector<Range> ranges;
    for (qsizetype position = 0;;) {
        const qsizetype open = find(workflowOpen, position);
        if (open < 0)
            break;
        const qsizetype close = find(workflowClose, open + workflowOpen.size());
        if (close < 0) {
            m_report.workflowOpen = true;
            break;
        }
        qsizetype end = close + workflowClose.size();
        while (end < m_bytes.size() && isSpace(m_bytes[end]))
            ++end;
        if (end == m_bytes.size())
            m_report.leftOpen = true;
        ranges.push_back({open, end});
        position = end;
    }
    if (!ranges.empty())
        m_offsetsKept = false;
    removeRanges(ranges);
}

void ContentParser::extractReasoning()
{
    std::vector<Range> ranges;
    bool lookForClose = true;
    for (qsizetype position = 0;;) {
        const std::optional<OpenTag> tag = findOpenTag(thinkingOpen, position);
        if (!tag)
            break;
        if (!tag->isComplete) {
            m_report.reasoningTagOpen = true;
            break;
        }
        if (lookForClose) {
            const qsizetype close = find(thinkingClose, tag->range.end);
            if (close >= 0) {
                addReasoningStep(tag->attributes, {tag->range.end, close}, true);
                ranges.push_back({tag->range.start, close + thinkingClose.size()});
                position = close + thinkingClose.size();
                continue;
            }
        }
        m_report.leftOpen = true;
        if (m_isStreaming) {
            qsizetype contentEnd = m_bytes.size();
            const qsizetype lastOpen = findLast("<");
            if (lastOpen >= tag->range.end &&
                thinkingClose.startsWith(QByteArrayView(m_bytes).sliced(lastOpen)))
                contentEnd = lastOpen;
            if (m_offsetsKept)
                m_report.openStepFrom = tag->range.end;
            addReasoningStep(tag->attributes, {tag->range.end, contentEnd}, false);
            ranges.push_back({tag->range.start, m_bytes.size()});
            break;
        }
        ranges.push_back(tag->range);
        lookForClose = false;
        position = tag->range.end;
    }
    removeRanges(ranges);
}

void ContentParser::addReasoningStep(Range attributeRange, Range content, bool complete)
{
    const Attributes attributes = parseAttributes(attributeRange);
    std::optional<QString> stepID;
    if (const QString value = attributes.value(u"data-step-id"_s); !value.isEmpty())
        stepID = value;
    QString title;
    if (const auto custom = attributes.constFind(u"data-step-title"_s);
        custom != attributes.cend()) {
        title = QString(*custom).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
    }
    if (title.isEmpty())
        title = stepID ? stepTitle(*stepID) : u"Размышление"_s;
    const qsizetype index = m_context.reasoningBefore + qsizetype(m_result.reasoning.size());
    m_result.reasoning.push_back(ReasoningStep{
        .id = stepID.value_or(u"thinking"_s) + u'-' + QString::number(index),
        .stepID = stepID,
        .title = std::move(title),
        .text = decodeText(trimmed(content)),
        .isComplete = complete,
    });
}

void ContentParser::extractMedia()
{
    std::vector<Range> ranges;
    for (qsizetype position = 0;;) {
        qsizetype start = -1;
        MediaArtifact::Kind kind = MediaArtifact::Kind::Image;
        for (const Fence &fence : fences) {
            const qsizetype found = find(fence.text, position);
            if (found >= 0 && (start < 0 || found < start)) {
                start = found;
                kind = fence.kind;
            }
        }
        if (start < 0)
            break;
        const qsizetype lineEnd = m_bytes.indexOf('\n', start + 8);
        const qsizetype close = lineEnd < 0 ? -1 : find(mediaClose, lineEnd + 1);
        if (close < 0) {
            m_report.leftOpen = true;
            if (m_isStreaming) {
                ranges.push_back({start, m_bytes.size()});
                m_report.mediaCutToEnd = true;
            }
            break;
        }
        const QString fallbackID = toWire(kind) + u'-' + QString::number(mediaCount());
        JSONValue json;
        bool parsed = true;
        try {
            json = JSONValue::parseText(decode(trimmed({lineEnd + 1, close})));
        } catch (const JSONValue::Failure &) {
            parsed = false;
        }
        if (parsed) {
            if (const std::optional<MediaArtifact> artifact =
                    MediaArtifact::fromJSON(json, kind, fallbackID))
                mergeMedia(*artifact);
        }
        ranges.push_back({start, close + mediaClose.size()});
        position = close + mediaClose.size();
    }
    removeRanges(ranges);
}

void ContentParser::extractAttachments()
{
    if (!contains(attachmentOpen))
        return;
    std::vector<Range> ranges;
    for (qsizetype position = 0;;) {
        const qsizetype s = find(attachmentOpen, position);
        if (s < 0)
            break;
        position = s + attachmentOpen.size();
        if (position < m_bytes.size() && isSpace(m_bytes[position])) {
            const qsizetype g = find(selfClose, position);
            if (g < 0) {
                m_report.attachmentTagOpen = true;
                break;
            }
            addAttachment({position, g});
            ranges.push_back({s, g + selfClose.size()});
            position = g + selfClose.size();
        }
    }
    removeRanges(ranges);

    ranges.clear();
    for (qsizetype position = 0;;) {
        const qsizetype s = find(attachmentOpen, position);
        if (s < 0)
            break;
        const qsizetype nameEnd = s + attachmentOpen.size();
        const qsizetype g = nameEnd < m_bytes.size() ? m_bytes.indexOf('>', nameEnd) : -1;
        if (g < 0) {
            m_report.leftOpen = true;
            m_report.cutByAttachment = true;
            ranges.push_back({s, m_bytes.size()});
            break;
        }
        ranges.push_back({s, g + 1});
        position = g + 1;
    }
    removeRanges(ranges);
}

void ContentParser::addAttachment(Range attributeRange)
{
    Attributes attributes = parseAttributes(attributeRange);
    for (QString &value : attributes) {
        value.replace(u"&quot;"_s, u"\""_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
    }
    const auto optional = [&attributes](const QString &key) -> std::optional<QString> {
        QString value = attributes.value(key);
        if (value.isEmpty())
            return std::nullopt;
        return value;
    };
    m_result.attachments.push_back(ContentAttachment{
        .uid = attributes.value(u"uid"_s),
        .name = attributes.value(u"name"_s),
        .url = attributes.value(u"url"_s),
        .fileID = optional(u"file_id"_s),
        .thumbnailFileID = optional(u"thumbnail_file_id"_s),
        .mimeType = optional(u"mime_type"_s),
        .duration = parseDuration(attributes.value(u"duration"_s)),
        .resolution = optional(u"resolution"_s),
    });
}

std::optional<qsizetype> ContentParser::linkTextStart(qsizetype m) const
{
    if (m < 1)
        return std::nullopt;
    const char before = m_bytes[m - 1];
    if (before == ']' || before == '\n' || before == '\r' || before == '[')
        return std::nullopt;
    const qsizetype lowest = std::max<qsizetype>(0, m - 2 - (linkTextLimit - 1));
    for (qsizetype i = m - 2; i >= lowest; --i) {
        const char b = m_bytes[i];
        if (b == '[')
            return i;
        if (b == ']' || b == '\n' || b == '\r')
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::pair<ContentParser::Range, ContentFile>>
ContentParser::parseFileLink(qsizetype m, Range &scan) const
{
    const std::optional<qsizetype> b = linkTextStart(m);
    if (!b)
        return std::nullopt;
    const qsizetype idStart = m + fileLinkStart.size();
    qsizetype idEnd = idStart;
    while (idEnd < m_bytes.size() && (isHex(m_bytes[idEnd]) || m_bytes[idEnd] == '-'))
        ++idEnd;
    if (idEnd == idStart)
        return std::nullopt;
    if (!QByteArrayView(m_bytes).sliced(idEnd).startsWith(contentPath))
        return std::nullopt;
    const qsizetype q = idEnd + contentPath.size();
    if (q >= m_bytes.size())
        return std::nullopt;
    QString pathName;
    qsizetype linkEnd = 0;
    if (m_bytes[q] == ')') {
        linkEnd = q + 1;
    } else if (m_bytes[q] == '/') {
        // The name is looked at up to its longest length and the byte after it, no further: a
        // name that never ends costs no more than one that does.
        const qsizetype nameStart = q + 1;
        const qsizetype limit = std::min(m_bytes.size(), nameStart + pathNameLimit + 1);
        qsizetype nameEnd = nameStart;
        if (nameStart >= scan.start && nameStart < scan.end)
            nameEnd = std::min(scan.end, limit);
        const auto first = [this, nameEnd, limit](char c) {
            const void *hit =
                memchr(m_bytes.constData() + nameEnd, c, std::size_t(limit - nameEnd));
            return hit ? static_cast<const char *>(hit) - m_bytes.constData() : limit;
        };
        nameEnd = std::min(first(')'), first('\n'));
        scan = {nameStart, nameEnd};
        if (nameEnd == nameStart || nameEnd == limit || m_bytes[nameEnd] != ')')
            return std::nullopt;
        pathName = FileLinks::percentDecoded(
                       QByteArrayView(m_bytes).sliced(nameStart, nameEnd - nameStart))
                       .value_or(QString());
        linkEnd = nameEnd + 1;
    } else {
        return std::nullopt;
    }
    const QString fileID = decode({idStart, idEnd});
    QString name = pathName;
    if (name.isEmpty()) {
        qsizetype textStart = *b + 1;
        while (textStart < m && m_bytes[textStart] == '/')
            ++textStart;
        name = decode({textStart, m});
    }
    if (name.isEmpty())
        name = u"file-"_s + firstCharacters(fileID, 6);
    return std::pair{Range{*b, linkEnd}, ContentFile(fileID, name)};
}

qsizetype ContentParser::downloadLabelLength(qsizetype start, qsizetype lower) const
{
    if (lower >= start)
        return 0;
    qsizetype windowStart = start;
    int characters = 0;
    while (windowStart > lower && characters < labelWindowCharacters) {
        --windowStart;
        if ((uchar(m_bytes[windowStart]) & 0xC0) != 0x80)
            ++characters;
    }
    while (windowStart < start && (uchar(m_bytes[windowStart]) & 0xC0) == 0x80)
        ++windowStart;
    // Offsets in the window convert back to bytes exactly only with a byte order mark kept.
    const QString window = decodeText({windowStart, start});
    const QRegularExpressionMatch match = labelExpression().match(window);
    if (!match.hasMatch())
        return 0;
    const qsizetype before = utf8Length(QStringView(window).left(match.capturedStart()));
    return (start - windowStart) - before;
}

void ContentParser::extractFileLinks()
{
    std::vector<Range> ranges;
    Range nameScan;
    for (qsizetype position = 0;;) {
        const qsizetype m = find(fileLinkStart, position);
        if (m < 0)
            break;
        m_report.linkSeen = true;
        position = m + fileLinkStart.size();
        const auto link = parseFileLink(m, nameScan);
        if (!link)
            continue;
        const qsizetype prevEnd = ranges.empty() ? 0 : ranges.back().end;
        const Range &range = link->first;
        const ContentFile &file = link->second;
        if (range.start < prevEnd)
            continue;
        ranges.push_back({range.start - downloadLabelLength(range.start, prevEnd), range.end});
        position = range.end;
        addFile(file);
    }
    if (!ranges.empty()) {
        m_report.fileLinkTaken = true;
        m_report.lateRemoval = true;
        removeRanges(ranges);
    }
    // As the label-line pass looks for it: after the passes before and the links went.
    m_report.labelWord = contains(labelWord);
    if (!ranges.empty() || m_context.fileLinkBefore)
        removeDownloadLabelLines();
}

void ContentParser::removeDownloadLabelLines()
{
    if (!contains(labelWord) && !m_context.labelWordBefore)
        return;
    m_report.labelLinesSought = true;
    // Every label holds "ч" or "Ч", so the expression runs only on the lines that have one.
    const auto *data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const qsizetype size = m_bytes.size();
    std::vector<Range> ranges;
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (!(data[i] == 0xD1 && data[i + 1] == 0x87) && !(data[i] == 0xD0 && data[i + 1] == 0xA7))
            continue;
        qsizetype start = i;
        while (start > 0 && !lineBreakEndingAt(data, start))
            --start;
        qsizetype end = i;
        while (end < size && lineBreakAt(data, size, end) == 0)
            ++end;
        i = end;
        // A continuation starts in the middle of a line.
        if (start == 0 && !m_context.trimsLeading)
            continue;
        if (!mayBeLabelLine(data, start, end) ||
            !labelLineExpression().match(decode({start, end})).hasMatch())
            continue;
        // "\n?" takes a line feed, not the carriage return of "\r\n".
        ranges.push_back({start, end < size && data[end] == '\n' ? end + 1 : end});
    }
    m_report.lateRemoval = m_report.lateRemoval || !ranges.empty();
    removeRanges(ranges);
}

void ContentParser::trimStreamingTail()
{
    const qsizetype t = findLast("<");
    if (t >= 0) {
        const QByteArrayView tail = QByteArrayView(m_bytes).sliced(t);
        const bool hasClose = tail.contains('>');
        for (QByteArrayView literal : {thinkingOpen, thinkingClose, attachmentOpen}) {
            if (literal.startsWith(tail) || (!hasClose && tail.startsWith(literal))) {
                m_report.leftOpen = true;
                m_bytes.truncate(t);
                break;
            }
        }
    }
    const qsizetype k = findLast(linkStart);
    if (k < 0)
        return;
    m_report.linkSeen = true;
    const QByteArrayView target = QByteArrayView(m_bytes).sliced(k + 2);
    if (std::any_of(target.begin(), target.end(), [](char b) { return b == ')' || isSpace(b); }))
        return;
    if (k == 0 || !(filesPath.startsWith(target) || target.startsWith(filesPath)))
        return;
    const std::optional<qsizetype> b = linkTextStart(k);
    if (!b && m_bytes[k - 1] != '[')
        return;
    const qsizetype open = b.value_or(k - 1);
    m_report.leftOpen = true;
    m_bytes.truncate(open - downloadLabelLength(open, 0));
    removeDownloadLabelLines();
}

void mergeAgentCards(const std::vector<AgentCard> &cards, std::vector<AgentCard> &target)
{
    for (const AgentCard &card : cards)
        upsertById(target, card);
}

} // namespace velmorix::chat
