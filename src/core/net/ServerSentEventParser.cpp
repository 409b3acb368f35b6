#include "core/net/ServerSentEventParser.h"

#include "core/json/Utf8Check.h"

#include <QtCore/QStringDecoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// The size of a storage block: a few hundred events of a chat turn share one allocation. A
// block made larger for one big event or line is left to it once the event is dispatched.
constexpr std::size_t blockBytes = 64 * 1024;

// A data line whose rest of the chunk is no longer than this is copied while it is scanned, with
// room kept for the whole rest; a longer rest would leave much of a block unused.
constexpr std::size_t copyWhileScanningBytes = 4096;

// What a few bytes hold, looked at all at once.
struct ShortPart
{
    bool lineEnd = false;
    bool nonASCII = false;
};

constexpr std::uint64_t everyByte = 0x0101010101010101u;
constexpr std::uint64_t highBits = 0x8080808080808080u;

// A byte is zero after the XOR exactly when it equals the one looked for.
ShortPart lookAt(std::uint64_t word)
{
    const auto hasZero = [](std::uint64_t value) {
        return (value - everyByte) & ~value & highBits;
    };
    return {(hasZero(word ^ (everyByte * '\n')) | hasZero(word ^ (everyByte * '\r'))) != 0,
            (word & highBits) != 0};
}

ShortPart operator|(ShortPart left, ShortPart right)
{
    return {left.lineEnd || right.lineEnd, left.nonASCII || right.nonASCII};
}

template <typename Word>
Word loadWord(const char *from)
{
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

template <typename Word>
void storeWord(char *to, Word word)
{
    std::memcpy(to, &word, sizeof word);
}

// Copies `size` bytes (1 to 15) unless one of them ends a line; says what they hold. `to` has
// room for 16. A slow stream comes in reads of a few bytes, each its own call, so this takes two
// overlapping words rather than a loop of tests per byte.
ShortPart copyShortPart(char *to, const char *from, std::size_t size)
{
    if (size >= 8) {
        const auto first = loadWord<std::uint64_t>(from);
        const auto last = loadWord<std::uint64_t>(from + size - 8);
        const ShortPart part = lookAt(first) | lookAt(last);
        if (!part.lineEnd) {
            storeWord(to, first);
            storeWord(to + size - 8, last);
        }
        return part;
    }
    if (size >= 4) {
        const auto first = loadWord<std::uint32_t>(from);
        const auto last = loadWord<std::uint32_t>(from + size - 4);
        const ShortPart part = lookAt(first | std::uint64_t(last) << 32);
        if (!part.lineEnd) {
            storeWord(to, first);
            storeWord(to + size - 4, last);
        }
        return part;
    }
    const auto first = static_cast<unsigned char>(from[0]);
    const auto middle = static_cast<unsigned char>(from[size / 2]);
    const auto last = static_cast<unsigned char>(from[size - 1]);
    // Zero bytes stand for no byte: they are neither line ends nor outside ASCII.
    const ShortPart part = lookAt(first | std::uint64_t(middle) << 8 | std::uint64_t(last) << 16);
    if (!part.lineEnd) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
    return part;
}

// Where the line after the one ending at `lineEnd` (CR or LF) starts. A CR that ends the chunk
// sets `afterCR`: an LF opening the next chunk belongs to the same line end. Runs once per line:
// inline.
[[gnu::always_inline]] inline const char *afterLineEnd(const char *lineEnd, const char *end,
                                                       bool &afterCR)
{
    const char *const next = lineEnd + 1;
    if (*lineEnd != '\r')
        return next;
    if (next == end) {
        afterCR = true;
        return next;
    }
    return *next == '\n' ? next + 1 : next;
}

// Copies `size` bytes to `to`, reading nothing at or past `fromEnd`. Unless `fromEnd` is where
// the bytes end, `to` must have room for 16 bytes more than `size`. The pieces copied here are
// short and many: inline moves of 16 bytes beat a call.
[[gnu::always_inline]] inline void copyBytes(char *to, const char *from, std::size_t size,
                                             const char *fromEnd)
{
    // An empty value may have no bytes to point at.
    if (size == 0)
        return;
#if defined(__SSE2__)
    const auto move16 = [](char *target, const char *source) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(source)));
    };
    if (size >= 16) {
        for (std::size_t done = 0; done < size - 16; done += 16)
            move16(to + done, from + done);
        move16(to + size - 16, from + size - 16);
        return;
    }
    if (fromEnd - from >= 16) {
        move16(to, from);
        return;
    }
#else
    Q_UNUSED(fromEnd);
#endif
    if (size >= 8) {
        storeWord(to, loadWord<std::uint64_t>(from));
        storeWord(to + size - 8, loadWord<std::uint64_t>(from + size - 8));
    } else if (size >= 4) {
        storeWord(to, loadWord<std::uint32_t>(from));
        storeWord(to + size - 4, loadWord<std::uint32_t>(from + size - 4));
    } else {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

bool isHigh(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

// Where a line ends, and the first byte before that which is not ASCII (null when none): a line
// found to be ASCII needs no UTF-8 check.
struct LineEnd
{
    const char *at;
    const char *firstHigh;
};

// Few bytes: a plain loop; where a non-ASCII byte sits is looked for only when there is one.
LineEnd findLineEndByByte(const char *at, const char *end)
{
    const char *const rest = at;
    unsigned char seenBits = 0;
    for (; at != end && *at != '\n' && *at != '\r'; ++at)
        seenBits |= static_cast<unsigned char>(*at);
    return {at, seenBits >= 0x80 ? std::find_if(rest, at, isHigh) : nullptr};
}

// Finds the first CR or LF in [from, end), noting the first non-ASCII byte on the way: one pass
// over the bytes for both. With `to` (room for `end - from` bytes and 16 more), the bytes from
// `from` are also copied there as they are looked at, some past the line end too. `begin`, at or
// before `from`, bounds the bytes that may be read.
[[gnu::always_inline]] inline LineEnd findLineEnd(const char *begin, const char *from,
                                                  const char *end, char *to = nullptr)
{
#if defined(__SSE2__)
    constexpr std::ptrdiff_t width = 16;
    if (end - begin < width) {
        const LineEnd found = findLineEndByByte(from, end);
        if (to != nullptr)
            copyBytes(to, from, static_cast<std::size_t>(end - from), end);
        return found;
    }
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const char *high = nullptr;
    const char *at = from;
    // Looks at the `width` bytes from `block`, of which the first `seen` were looked at before.
    const auto scan = [&](const char *block, int seen) -> const char * {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
        if (to != nullptr && block >= from)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + (block - from)), bytes);
        const auto fresh = static_cast<unsigned>(0xFFFFu << seen) & 0xFFFFu;
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(
                              _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)))) &
                          fresh;
        auto highs = static_cast<unsigned>(_mm_movemask_epi8(bytes)) & fresh;
        if (ends != 0)
            highs &= (1u << std::countr_zero(ends)) - 1;
        if (high == nullptr && highs != 0)
            high = block + std::countr_zero(highs);
        return ends != 0 ? block + std::countr_zero(ends) : nullptr;
    };
    for (; end - at >= width; at += width) {
        if (const char *found = scan(at, 0))
            return {found, high};
    }
    if (at == end)
        return {end, high};
    // The short rest is read as the last block of the run, its bytes before `at` masked out.
    const char *const block = end - width;
    const char *const found = scan(block, static_cast<int>(at - block));
    // Bytes of the line's start that the last block does not cover when read from before it.
    if (to != nullptr && block < from)
        copyBytes(to, from, static_cast<std::size_t>(end - from), end);
    return {found != nullptr ? found : end, high};
#else
    Q_UNUSED(begin);
    const LineEnd found = findLineEndByByte(from, end);
    if (to != nullptr)
        copyBytes(to, from, static_cast<std::size_t>(end - from), end);
    return found;
#endif
}

enum class Field { Data, Event, Id, Other };

// Field names compare exactly; case matters.
Field fieldNamed(QByteArrayView name)
{
    switch (name.size()) {
    case 2:
        return std::memcmp(name.data(), "id", 2) == 0 ? Field::Id : Field::Other;
    case 4:
        return std::memcmp(name.data(), "data", 4) == 0 ? Field::Data : Field::Other;
    case 5:
        return std::memcmp(name.data(), "event", 5) == 0 ? Field::Event : Field::Other;
    default:
        return Field::Other;
    }
}

// A line is decoded on its own: a leading U+FEFF is a character, not a mark to drop.
QString decoded(QByteArrayView utf8)
{
    // Stateless: a sequence cut short at the end is malformed, not held back for more bytes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// The bytes from `firstHigh` (null: none) to `end` are whole, well-formed UTF-8.
bool isValidUtf8(const char *firstHigh, const char *end)
{
    const auto *const last = reinterpret_cast<const unsigned char *>(end);
    return firstHigh == nullptr ||
           checkUtf8(reinterpret_cast<const unsigned char *>(firstHigh), last) == last;
}

// Gives each line of `lines` (joined with "\n") the UTF-8 of its decoded text: every malformed
// byte becomes U+FFFD, as decoding the line alone gives it.
void makeValidUtf8(std::string &lines)
{
    std::string valid;
    valid.reserve(lines.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        const QByteArray line =
            decoded(QByteArrayView(lines.data() + start, qsizetype(end - start))).toUtf8();
        valid.append(line.constData(), std::size_t(line.size()));
        if (end == lines.size())
            break;
        valid.push_back('\n');
        start = end + 1;
    }
    lines = std::move(valid);
}

template <std::size_t size>
bool startsWith(QByteArrayView line, const char (&prefix)[size])
{
    constexpr auto length = qsizetype(size - 1);
    return line.size() >= length && std::memcmp(line.data(), prefix, size - 1) == 0;
}

} // namespace

std::vector<ServerSentEvent> ServerSentEventParser::feed(QByteArrayView chunk)
{
    std::vector<ServerSentEvent> events;
    feed(chunk, events);
    return events;
}

void ServerSentEventParser::feed(QByteArrayView chunk, std::vector<ServerSentEvent> &events)
{
    const char *const begin = chunk.data();
    const char *const end = begin + chunk.size();
    const char *position = begin;
    if (position == end)
        return;
    // A CR that ended the previous chunk and this LF are one line end.
    if (m_afterCR) {
        m_afterCR = false;
        if (*position == '\n' && ++position == end)
            return;
    }
    if (m_openLine != OpenLine::None) {
        // A few bytes in the middle of a line, as a slow stream brings them. When the line ends
        // here, or a letter outside ASCII needs a look, the general way below takes them.
        const auto size = static_cast<std::size_t>(end - position);
        if (size < 16 && m_blockEnd - m_lineEnd >= 16) {
            char *const keptEnd = m_lineEnd;
            const ShortPart part = copyShortPart(keptEnd, position, size);
            if (!part.lineEnd) {
                // All bytes kept before were ASCII, so the part's start is a fine place to start
                // the check from.
                if (part.nonASCII && m_lineHigh < 0)
                    m_lineHigh = keptEnd - lineStart();
                m_lineEnd += size;
                if ((m_lineEnd - lineStart()) + m_linePrefix > maxLineBytes)
                    throw Overflow();
                return;
            }
        }
        position = continueLine(begin, position, end, events);
    }
    while (position != end)
        position = takeLine(begin, position, end, events);
}

const char *ServerSentEventParser::takeLine(const char *begin, const char *at, const char *end,
                                            std::vector<ServerSentEvent> &events)
{
    if (*at == '\n' || *at == '\r') {
        dispatch(events);
        return afterLineEnd(at, end, m_afterCR);
    }
    // Nearly every line is data: its value is scanned once and copied once, straight from the
    // chunk to where the event keeps it.
    if (end - at > 5 && std::memcmp(at, "data:", 5) == 0) {
        const char *const value = at[5] == ' ' ? at + 6 : at + 5;
        const auto rest = static_cast<std::size_t>(end - value);
        // Two ways written out, so each scan is built knowing whether it copies: one way with the
        // choice inside the scan measured slower.
        if (rest <= copyWhileScanningBytes) {
            reserve(static_cast<std::size_t>(lineStart() - m_eventStart) + rest);
            char *const to = lineStart();
            const LineEnd found = findLineEnd(begin, value, end, to);
            if (found.at == end) {
                keepOpenLine(OpenLine::DataValue, to + rest,
                             found.firstHigh != nullptr ? found.firstHigh - value : -1, value - at);
                return end;
            }
            appendData(QByteArrayView(to, found.at - value), isValidUtf8(found.firstHigh, found.at),
                       nullptr);
            return afterLineEnd(found.at, end, m_afterCR);
        }
        const LineEnd found = findLineEnd(begin, value, end);
        if (found.at - at > maxLineBytes)
            throw Overflow();
        if (found.at == end) {
            openLine(OpenLine::DataValue, value, end, found.firstHigh, value - at);
            return end;
        }
        appendData(QByteArrayView(value, found.at), isValidUtf8(found.firstHigh, found.at), end);
        return afterLineEnd(found.at, end, m_afterCR);
    }
    const LineEnd found = findLineEnd(begin, at, end);
    if (found.at - at > maxLineBytes)
        throw Overflow();
    // The identifier line that comes with nearly every event, without the general way.
    if (found.at != end && found.at - at >= 3 && std::memcmp(at, "id:", 3) == 0) {
        const char *const value = found.at > at + 3 && at[3] == ' ' ? at + 4 : at + 3;
        setLastID(QByteArrayView(value, found.at), isValidUtf8(found.firstHigh, found.at), end);
        return afterLineEnd(found.at, end, m_afterCR);
    }
    if (found.at == end) {
        openLine(OpenLine::Raw, at, end, found.firstHigh, 0);
        return end;
    }
    processLine(QByteArrayView(at, found.at), isValidUtf8(found.firstHigh, found.at), end, events);
    return afterLineEnd(found.at, end, m_afterCR);
}

const char *ServerSentEventParser::continueLine(const char *begin, const char *at, const char *end,
                                                std::vector<ServerSentEvent> &events)
{
    const auto kept = static_cast<qsizetype>(m_lineEnd - lineStart());
    const auto rest = static_cast<std::size_t>(end - at);
    const bool copyWhileScanning = rest <= copyWhileScanningBytes;
    if (copyWhileScanning)
        reserve(static_cast<std::size_t>(m_lineEnd - m_eventStart) + rest);
    const LineEnd found = findLineEnd(begin, at, end, copyWhileScanning ? m_lineEnd : nullptr);
    if (kept + m_linePrefix + (found.at - at) > maxLineBytes)
        throw Overflow();
    if (!copyWhileScanning) {
        const auto length = static_cast<std::size_t>(found.at - at);
        reserve(static_cast<std::size_t>(m_lineEnd - m_eventStart) + length);
        copyBytes(m_lineEnd, at, length, end);
    }
    if (found.firstHigh != nullptr && m_lineHigh < 0)
        m_lineHigh = kept + (found.firstHigh - at);
    m_lineEnd += found.at - at;
    if (found.at == end)
        return end;

    const OpenLine kind = m_openLine;
    m_openLine = OpenLine::None;
    // The block may have moved: the line starts where it starts now. Checked once, whole: a
    // sequence cut between chunks needs no joining, and the bytes were just written.
    const QByteArrayView line(lineStart(), m_lineEnd);
    const bool valid = m_lineHigh < 0 || isValidUtf8(line.data() + m_lineHigh, m_lineEnd);
    if (kind == OpenLine::DataValue)
        appendData(line, valid, nullptr);
    else
        processLine(line, valid, nullptr, events);
    return afterLineEnd(found.at, end, m_afterCR);
}

void ServerSentEventParser::openLine(OpenLine kind, const char *from, const char *end,
                                     const char *firstHigh, qsizetype prefixSize)
{
    const auto size = static_cast<std::size_t>(end - from);
    reserve(static_cast<std::size_t>(lineStart() - m_eventStart) + size);
    char *const start = lineStart();
    copyBytes(start, from, size, end);
    keepOpenLine(kind, start + size, firstHigh != nullptr ? firstHigh - from : -1, prefixSize);
}

void ServerSentEventParser::keepOpenLine(OpenLine kind, char *lineEnd, qsizetype firstHigh,
                                         qsizetype prefixSize)
{
    m_lineEnd = lineEnd;
    m_lineHigh = firstHigh;
    m_openLine = kind;
    m_linePrefix = prefixSize;
}

void ServerSentEventParser::processLine(QByteArrayView line, bool valid, const char *sourceEnd,
                                        std::vector<ServerSentEvent> &events)
{
    if (line.isEmpty()) {
        dispatch(events);
        return;
    }
    QByteArrayView value;
    Field field = Field::Other;
    // The fields of nearly every line, known without looking for the colon.
    if (startsWith(line, "data:")) {
        field = Field::Data;
        value = line.sliced(5);
    } else if (startsWith(line, "id:")) {
        field = Field::Id;
        value = line.sliced(3);
    } else if (line.front() == ':') {
        return;
    } else {
        QByteArrayView name = line;
        if (const void *colon =
                std::memchr(line.data(), ':', static_cast<std::size_t>(line.size()))) {
            const char *const at = static_cast<const char *>(colon);
            name = QByteArrayView(line.data(), at);
            value = QByteArrayView(at + 1, line.data() + line.size());
        }
        field = fieldNamed(name);
    }
    if (!value.isEmpty() && value.front() == ' ')
        value = value.sliced(1);

    // The names of the fields read are ASCII, so the line is valid UTF-8 exactly when the value
    // is.
    switch (field) {
    case Field::Data:
        appendData(value, valid, sourceEnd);
        break;
    case Field::Event:
        m_event = decoded(value);
        break;
    case Field::Id:
        setLastID(value, valid, sourceEnd != nullptr ? sourceEnd : m_blockEnd);
        break;
    case Field::Other:
        // The reconnection time and unknown fields mean nothing to this client.
        break;
    }
}

void ServerSentEventParser::setLastID(QByteArrayView value, bool valid, const char *sourceEnd)
{
    const auto size = static_cast<std::size_t>(value.size());
#if defined(__SSE2__)
    // Nearly every identifier is short: one move of 16 bytes looks for a NUL and copies it.
    // An empty value may have no bytes to point at.
    if (size != 0 && size < 16 && sourceEnd - value.data() >= 16 && m_lastIDRoom != 0) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(value.data()));
        const auto nuls =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        if ((nuls & ((1u << size) - 1)) != 0)
            return;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(m_lastID.get()), bytes);
        m_lastIDSize = value.size();
        if (!valid)
            repairLastID();
        return;
    }
#else
    Q_UNUSED(sourceEnd);
#endif
    if (std::find(value.begin(), value.end(), '\0') != value.end())
        return;
    storeLastID(value);
    if (!valid)
        repairLastID();
}

void ServerSentEventParser::storeLastID(QByteArrayView value)
{
    const auto size = static_cast<std::size_t>(value.size());
    if (m_lastIDRoom < size + 16) {
        m_lastIDRoom = std::max<std::size_t>(64, 2 * size + 16);
        m_lastID = std::make_unique_for_overwrite<char[]>(m_lastIDRoom);
    }
    if (size != 0)
        std::memcpy(m_lastID.get(), value.data(), size);
    m_lastIDSize = value.size();
}

void ServerSentEventParser::repairLastID()
{
    std::string valid(m_lastID.get(), static_cast<std::size_t>(m_lastIDSize));
    makeValidUtf8(valid);
    storeLastID(QByteArrayView(valid));
}

void ServerSentEventParser::appendData(QByteArrayView value, bool valid, const char *sourceEnd)
{
    const auto dataSize = static_cast<qsizetype>(m_dataEnd - m_eventStart);
    const qsizetype grown = dataSize + (m_hasData ? 1 : 0) + value.size();
    if (grown > maxEventBytes)
        throw Overflow();
    // A value already in the block lies within what it holds: no new block, and it moves down
    // at most past its field name.
    reserve(static_cast<std::size_t>(grown));
    char *at = m_dataEnd;
    if (m_hasData)
        *at++ = '\n';
    const auto size = static_cast<std::size_t>(value.size());
    if (sourceEnd != nullptr)
        copyBytes(at, value.data(), size, sourceEnd);
    else if (at != value.data() && size != 0)
        std::memmove(at, value.data(), size);
    m_dataEnd = at + value.size();
    m_hasData = true;
    m_dataNeedsRepair = m_dataNeedsRepair || !valid;
}

void ServerSentEventParser::dispatch(std::vector<ServerSentEvent> &events)
{
    const auto dataSize = static_cast<qsizetype>(m_dataEnd - m_eventStart);
    const qsizetype idSize = m_lastIDSize;
    // The event of nearly every blank line: unnamed, well formed, with a short identifier, in a
    // block of the usual size with room for it. It repeats dispatchAny's few lines that build
    // the event: sharing them measured a few percent slower at small chunks.
    if (!m_hasData || m_dataNeedsRepair || !m_event.isEmpty() || idSize < 0 || idSize > 16 ||
        m_blockEnd - m_eventStart < dataSize + 32 ||
        static_cast<std::size_t>(m_blockEnd - m_block.get()) > blockBytes) {
        dispatchAny(events);
        return;
    }
    copyBytes(m_dataEnd, m_lastID.get(), 16, m_lastID.get() + 16);
    ServerSentEvent &event = events.emplace_back();
    event.m_event = u"message"_s;
    event.m_bytes = std::shared_ptr<const char>(m_block, m_eventStart);
    event.m_dataSize = dataSize;
    event.m_idSize = idSize;
    m_eventStart = m_dataEnd + idSize;
    m_dataEnd = m_eventStart;
    m_hasData = false;
}

void ServerSentEventParser::dispatchAny(std::vector<ServerSentEvent> &events)
{
    if (m_hasData) {
        const auto dataSize = static_cast<qsizetype>(m_dataEnd - m_eventStart);
        QString name = m_event.isEmpty() ? u"message"_s : std::move(m_event);
        const QByteArrayView data(m_eventStart, dataSize);
        if (m_dataNeedsRepair) {
            // Rare: the mended event gets bytes of its own; the block's are written over.
            std::string valid(data.data(), static_cast<std::size_t>(dataSize));
            makeValidUtf8(valid);
            const std::optional<QByteArrayView> id =
                m_lastIDSize >= 0
                    ? std::optional<QByteArrayView>(QByteArrayView(m_lastID.get(), m_lastIDSize))
                    : std::nullopt;
            events.push_back(ServerSentEvent::fromUtf8(std::move(name), QByteArrayView(valid), id));
            m_dataEnd = m_eventStart;
        } else {
            const qsizetype idSize = m_lastIDSize;
            if (idSize >= 0) {
                reserve(static_cast<std::size_t>(dataSize + idSize));
                copyBytes(m_eventStart + dataSize, m_lastID.get(), static_cast<std::size_t>(idSize),
                          m_lastID.get() + m_lastIDRoom);
            }
            // Filled where it lies: one event per few dozen bytes, so a temporary to move from
            // shows.
            ServerSentEvent &event = events.emplace_back();
            event.m_event = std::move(name);
            event.m_bytes = std::shared_ptr<const char>(m_block, m_eventStart);
            event.m_dataSize = dataSize;
            event.m_idSize = idSize;
            m_eventStart += dataSize + std::max<qsizetype>(idSize, 0);
            m_dataEnd = m_eventStart;
        }
    }
    m_event.clear();
    m_hasData = false;
    m_dataNeedsRepair = false;
    // A block made large for one event is not kept for the small ones after it.
    if (static_cast<std::size_t>(m_blockEnd - m_block.get()) > blockBytes) {
        m_block.reset();
        m_blockEnd = m_eventStart = m_dataEnd = m_lineEnd = nullptr;
    }
}

namespace {

// No event holds the block any more, so its bytes may be written over. The fence pairs with the
// release of the last event's share, which may have happened on another thread.
bool isUnshared(const std::shared_ptr<char[]> &block)
{
    if (!block || block.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

} // namespace

void ServerSentEventParser::moveToNewBlock(std::size_t bytes)
{
    // The pending data and the open line move; dispatched events keep their block alive.
    const char *const keptEnd = m_openLine != OpenLine::None ? m_lineEnd : m_dataEnd;
    const auto kept = static_cast<std::size_t>(keptEnd - m_eventStart);
    std::shared_ptr<char[]> block;
    std::size_t capacity = blockBytes;
    if (bytes > blockBytes) {
        capacity = 2 * bytes;
    } else if (static_cast<std::size_t>(m_blockEnd - m_block.get()) == blockBytes &&
               isUnshared(m_block)) {
        // Blocks are used over again once their events are gone: a fresh one costs page faults
        // as well as the allocation.
        block = m_block;
    } else if (isUnshared(m_spareBlock)) {
        block = std::move(m_spareBlock);
    }
    if (!block)
        block = std::make_shared_for_overwrite<char[]>(capacity);
    char *const base = block.get();
    if (kept != 0)
        std::memmove(base, m_eventStart, kept);
    if (block != m_block && static_cast<std::size_t>(m_blockEnd - m_block.get()) == blockBytes)
        m_spareBlock = std::move(m_block);
    m_dataEnd = base + (m_dataEnd - m_eventStart);
    m_lineEnd = base + (m_openLine != OpenLine::None ? m_lineEnd - m_eventStart : 0);
    m_eventStart = base;
    m_blockEnd = base + capacity;
    m_block = std::move(block);
}

std::optional<QString> ServerSentEventParser::lastID() const
{
    if (m_lastIDSize < 0)
        return std::nullopt;
    return decoded(QByteArrayView(m_lastID.get(), m_lastIDSize));
}

} // namespace velmorix
