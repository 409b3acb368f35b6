// The base64 data blocks of a reply: sub-agent cards, the pause and activity items.
#include "chat/content/ContentParser.h"
#include "chat/wire/AgentUpdate.h"
#include "core/json/JSONValue.h"

#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

struct DataTag
{
    QByteArrayView open;
    QByteArrayView close;
};

constexpr DataTag agentsTag{"<agents-data", "</agents-data>"};
constexpr DataTag interruptTag{"<interrupt-data", "</interrupt-data>"};
constexpr DataTag activityTag{"<activity-data", "</activity-data>"};
constexpr std::array<DataTag, 3> dataTags{agentsTag, interruptTag, activityTag};

constexpr qsizetype base64RunMinimum = 16;

bool isSpace(char byte)
{
    const auto b = uchar(byte);
    return b == 32 || (b >= 9 && b <= 13);
}

bool isBase64(char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' ||
           b == '-' || b == '/' || b == '=' || b == '_';
}

// The closing tag without its ">": what a cut-off closing tag can be a prefix of.
QByteArrayView closingName(const DataTag &tag)
{
    return tag.close.chopped(1);
}

} // namespace

std::optional<JSONValue> ContentParser::decodeDataBlock(Range range) const
{
    QByteArray encoded;
    encoded.reserve(range.end - range.start + 3);
    for (qsizetype i = range.start; i < range.end; ++i) {
        const char b = m_bytes[i];
        if (isSpace(b))
            continue;
        encoded.append(b == '-' ? '+' : b == '_' ? '/' : b);
    }
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    try {
        return JSONValue::parseData(*decoded);
    } catch (const JSONValue::Failure &) {
        return std::nullopt;
    }
}

std::vector<std::optional<JSONValue>> ContentParser::dataBlocks(QByteArrayView name)
{
    const auto tag = std::find_if(dataTags.begin(), dataTags.end(),
                                  [name](const DataTag &t) { return t.open == name; });
    std::vector<std::optional<JSONValue>> values;
    std::vector<Range> ranges;
    for (qsizetype position = 0;;) {
        const std::optional<OpenTag> open = findOpenTag(tag->open, position);
        if (!open)
            break;
        const qsizetype close = open->isComplete ? find(tag->close, open->range.end) : -1;
        if (close < 0) {
            m_report.leftOpen = true;
            break;
        }
        values.push_back(decodeDataBlock({open->range.end, close}));
        ranges.push_back({open->range.start, close + tag->close.size()});
        position = close + tag->close.size();
    }
    removeRanges(ranges);
    return values;
}

void ContentParser::extractDataBlocks()
{
    if (!contains("<"))
        return;
    for (const std::optional<JSONValue> &value : dataBlocks(agentsTag.open)) {
        const JSONValue::Array *elements = value ? value->arrayValue() : nullptr;
        if (!elements)
            continue;
        std::vector<AgentCard> cards;
        for (const JSONValue &element : *elements) {
            const std::optional<AgentUpdate> update = AgentUpdate::fromJSON(element);
            if (!update)
                continue;
            AgentCard card;
            card.id = update->id;
            card.apply(*update);
            if (const JSONValue::Array *tools = element[u"tools"].arrayValue()) {
                for (const JSONValue &tool : *tools) {
                    if (std::optional<ToolAction> action = ToolAction::fromJSON(tool, update->id))
                        card.tools.push_back(std::move(*action));
                }
            }
            card.result = element[u"result"].stringValue();
            cards.push_back(std::move(card));
        }
        if (!cards.empty())
            mergeAgentCards(cards, agents());
    }
    for (const std::optional<JSONValue> &value : dataBlocks(interruptTag.open)) {
        if (!value)
            continue;
        if (std::optional<PauseState> pause = PauseState::fromJSON(*value)) {
            m_result.pause = std::move(pause);
            m_report.pauseTouched = true;
        }
    }
    for (const std::optional<JSONValue> &value : dataBlocks(activityTag.open)) {
        const JSONValue::Array *elements = value ? value->arrayValue() : nullptr;
        if (!elements)
            continue;
        for (const JSONValue &element : *elements) {
            if (std::optional<ActivityItem> item = ActivityItem::fromJSON(element))
                upsertActivity(activities(), std::move(*item));
        }
    }
}

std::optional<qsizetype> ContentParser::base64RunStart(qsizetype t) const
{
    qsizetype w = t;
    while (w > 0 && isSpace(m_bytes[w - 1]))
        --w;
    if (w == 0)
        return std::nullopt;
    qsizetype r = w;
    while (r > 0 && isBase64(m_bytes[r - 1]))
        --r;
    if (w - r < base64RunMinimum)
        return std::nullopt;
    return r;
}

std::optional<qsizetype> ContentParser::base64Paragraph(qsizetype n) const
{
    const qsizetype lf = find("\n\n", n);
    const qsizetype crlf = find("\r\n\r\n", n);
    qsizetype c = lf;
    if (c < 0 || (crlf >= 0 && crlf < c))
        c = crlf;
    if (c < 0)
        return std::nullopt;
    const Range payload = trimmed({n, c});
    if (payload.end - payload.start < base64RunMinimum)
        return std::nullopt;
    for (qsizetype i = payload.start; i < payload.end; ++i) {
        if (!isBase64(m_bytes[i]) && !isSpace(m_bytes[i]))
            return std::nullopt;
    }
    qsizetype e = c;
    while (e < m_bytes.size() && (m_bytes[e] == '\r' || m_bytes[e] == '\n'))
        ++e;
    return e;
}

bool ContentParser::mayBecomeBase64Paragraph(qsizetype n) const
{
    // The first blank line after n decides, once there is one.
    if (find("\n\n", n) >= 0 || find("\r\n\r\n", n) >= 0)
        return false;
    for (qsizetype i = n; i < m_bytes.size(); ++i) {
        if (!isBase64(m_bytes[i]) && !isSpace(m_bytes[i]))
            return false;
    }
    return true;
}

void ContentParser::stripStrayDataTags()
{
    if (!contains("<"))
        return;
    // Closing tags without an opening one, with the payload run before them.
    for (const DataTag &tag : dataTags) {
        std::vector<Range> ranges;
        qsizetype lower = 0;
        for (qsizetype c = find(tag.close, 0); c >= 0; c = find(tag.close, lower)) {
            qsizetype w = c;
            while (w > lower && isSpace(m_bytes[w - 1]))
                --w;
            qsizetype r = w;
            while (r > lower && isBase64(m_bytes[r - 1]))
                --r;
            const qsizetype end = c + tag.close.size();
            ranges.push_back({w - r >= base64RunMinimum ? r : c, end});
            lower = end;
        }
        m_report.lateRemoval = m_report.lateRemoval || !ranges.empty();
        removeRanges(ranges);
    }
    // A closing tag cut off at the end.
    if (const qsizetype t = findLast("</"); t >= 0) {
        const QByteArrayView tail = QByteArrayView(m_bytes).sliced(t);
        if (std::any_of(dataTags.begin(), dataTags.end(),
                        [tail](const DataTag &tag) { return closingName(tag).startsWith(tail); })) {
            m_report.leftOpen = true;
            m_bytes.truncate(base64RunStart(t).value_or(t));
        }
    }
    // Opening tags never closed: up to the blank line after their payload, or to the end.
    for (const DataTag &tag : dataTags) {
        const std::optional<OpenTag> open = findOpenTag(tag.open, 0);
        if (!open)
            continue;
        m_report.leftOpen = true;
        const std::optional<qsizetype> end =
            open->isComplete ? base64Paragraph(open->range.end) : std::nullopt;
        m_report.dataCutToEnd = m_report.dataCutToEnd || (open->isComplete && !end);
        // A name that ends the text may still run on into another word.
        const bool nameEnds = open->attributes.start < m_bytes.size();
        m_report.cutByDataTag =
            m_report.cutByDataTag ||
            (!end && nameEnds && (!open->isComplete || !mayBecomeBase64Paragraph(open->range.end)));
        removeRanges({{open->range.start, end.value_or(m_bytes.size())}});
    }
    // A tag cut off at the end.
    if (const qsizetype t = findLast("<"); t >= 0) {
        const QByteArrayView tail = QByteArrayView(m_bytes).sliced(t);
        if (std::any_of(dataTags.begin(), dataTags.end(), [tail](const DataTag &tag) {
                return tag.open.startsWith(tail) || closingName(tag).startsWith(tail);
            })) {
            m_report.leftOpen = true;
            m_bytes.truncate(t);
        }
    }
}

} // namespace velmorix::chat
