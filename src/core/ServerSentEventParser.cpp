#include "ServerSentEventParser.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// A line buffer that grew for one long line gives its memory back once the line is done.
constexpr std::size_t keptLineCapacity = 64 * 1024;

// Where a line ends, and the first byte before that which is not ASCII (null when none): a line
// found to be ASCII needs no UTF-8 check.
struct LineEnd
{
    const char *at;
    const char *firstHigh;
};

// Few bytes: a plain loop; where a non-ASCII byte sits is looked for only when there is one.
LineEnd findLineEndByByte(const char *at, const char *end, const char *high)
{
    const char *const rest = at;
    unsigned char seenBits = 0;
    for (; at != end && *at != '\n' && *at != '\r'; ++at)
        seenBits |= static_cast<unsigned char>(*at);
    if (high == nullptr && seenBits >= 0x80)
        high = std::find_if(rest, at,
                            [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
    return {at, high};
}

// Finds the first CR or LF in [from, end), noting the first non-ASCII byte on the way: one pass
// over the bytes for both. `begin`, at or before `from`, bounds the bytes that may be read.
LineEnd findLineEnd(const char *begin, const char *from, const char *end)
{
    const char *high = nullptr;
    const char *at = from;
#if defined(__SSE2__)
    constexpr std::ptrdiff_t width = 16;
    if (end - begin < width)
        return findLineEndByByte(from, end, nullptr);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // Looks at the `width` bytes from `block`, of which the first `seen` were looked at before.
    const auto scan = [&](const char *block, int seen) -> const char * {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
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
    if (end - begin >= width) {
        const char *const block = end - width;
        const char *const found = scan(block, static_cast<int>(at - block));
        return {found != nullptr ? found : end, high};
    }
#else
    Q_UNUSED(begin);
#endif
    return findLineEndByByte(at, end, high);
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

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The first byte at or after `at` that is not ASCII, or `end`. A word at a time; a short rest
// is read as the last word of the run, its bytes before `at` masked out.
const unsigned char *skipASCII(const unsigned char *begin, const unsigned char *at,
                               const unsigned char *end)
{
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    const auto nonASCII = [](const unsigned char *from) {
        std::uint64_t word;
        std::memcpy(&word, from, sizeof word);
        return qFromLittleEndian(word) & highBits;
    };
    for (; end - at >= 8; at += 8) {
        if (const std::uint64_t high = nonASCII(at); high != 0)
            return at + std::countr_zero(high) / 8;
    }
    if (at == end)
        return end;
    if (end - begin >= 8) {
        const auto seen = static_cast<int>(at - (end - 8));
        const std::uint64_t high = nonASCII(end - 8) & (~std::uint64_t(0) << (8 * seen));
        return high != 0 ? end - 8 + std::countr_zero(high) / 8 : end;
    }
    while (at != end && *at < 0x80)
        ++at;
    return at;
}

// A sequence of three or four bytes at `at`, led by `lead`; gives its length, or 0 when it is
// malformed. The second byte's range rules out overlong forms, surrogates and values above
// U+10FFFF.
std::ptrdiff_t longSequence(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    if (lead < 0xE0 || lead > 0xF4)
        return 0;
    const std::ptrdiff_t length = lead < 0xF0 ? 3 : 4;
    if (end - at < length || !isContinuation(at[1]) || !isContinuation(at[2]))
        return 0;
    if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F) ||
        (lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F))
        return 0;
    if (length == 4 && !isContinuation(at[3]))
        return 0;
    return length;
}

// Well-formed UTF-8 as the decoder takes it: no overlong form, no surrogate, nothing above
// U+10FFFF. Written out rather than borrowed because it runs over every byte of every event.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const unsigned char *at = begin;
    while ((at = skipASCII(begin, at, end)) != end) {
        // Letters outside ASCII come in runs, mostly of two-byte sequences.
        do {
            if (at[0] >= 0xC2 && at[0] <= 0xDF) {
                if (end - at < 2 || !isContinuation(at[1]))
                    return false;
                at += 2;
            } else if (const std::ptrdiff_t length = longSequence(at, end); length != 0) {
                at += length;
            } else {
                return false;
            }
        } while (at != end && *at >= 0x80);
    }
    return true;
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
    const char *position = chunk.data();
    const char *const end = position + chunk.size();
    if (position == end)
        return;
    // A CR that ended the previous chunk and this LF are one line end.
    if (m_afterCR) {
        m_afterCR = false;
        if (*position == '\n' && ++position == end)
            return;
    }
    const char *const begin = chunk.data();
    while (position != end) {
        const LineEnd found = findLineEnd(begin, position, end);
        const auto length = static_cast<qsizetype>(found.at - position);
        const auto partialSize = static_cast<qsizetype>(m_partial.size());
        if (partialSize + length > maxLineBytes)
            throw Overflow();
        if (m_partialHigh < 0 && found.firstHigh != nullptr)
            m_partialHigh = partialSize + (found.firstHigh - position);
        if (found.at == end) {
            // An unfinished line waits for the next chunk.
            m_partial.append(position, static_cast<std::size_t>(length));
            return;
        }
        if (m_partial.empty()) {
            processLine(QByteArrayView(position, length), m_partialHigh, events);
        } else {
            m_partial.append(position, static_cast<std::size_t>(length));
            processLine(QByteArrayView(m_partial.data(), qsizetype(m_partial.size())),
                        m_partialHigh, events);
            m_partial.clear();
            if (m_partial.capacity() > keptLineCapacity)
                m_partial.shrink_to_fit();
        }
        m_partialHigh = -1;
        position = found.at + 1;
        if (*found.at == '\r') {
            if (position == end)
                m_afterCR = true;
            else if (*position == '\n')
                ++position;
        }
    }
}

void ServerSentEventParser::processLine(QByteArrayView line, qsizetype firstHigh,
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
    // The names of the fields read are ASCII, so whatever is not ASCII lies in the value, and
    // only the bytes from the first of them on need checking.
    const QByteArrayView unchecked =
        firstHigh < 0 ? QByteArrayView()
                      : QByteArrayView(line.data() + firstHigh, line.data() + line.size());

    switch (field) {
    case Field::Data:
        appendData(value, unchecked);
        break;
    case Field::Event:
        m_event = decoded(value);
        break;
    case Field::Id:
        if (std::memchr(value.data(), '\0', static_cast<std::size_t>(value.size())) == nullptr) {
            m_lastID.assign(value.data(), static_cast<std::size_t>(value.size()));
            if (!isValidUtf8(unchecked))
                makeValidUtf8(m_lastID);
            m_hasLastID = true;
        }
        break;
    case Field::Other:
        // The reconnection time and unknown fields mean nothing to this client.
        break;
    }
}

void ServerSentEventParser::appendData(QByteArrayView value, QByteArrayView unchecked)
{
    const qsizetype grown = qsizetype(m_data.size()) + (m_hasData ? 1 : 0) + value.size();
    if (grown > maxEventBytes)
        throw Overflow();
    if (m_hasData) {
        m_data.push_back('\n');
    } else {
        // The buffer becomes the event's own, identifier included: room for it now saves a
        // copy later.
        m_data.reserve(static_cast<std::size_t>(value.size()) + m_lastID.size());
    }
    m_data.append(value.data(), static_cast<std::size_t>(value.size()));
    m_hasData = true;
    if (!m_dataNeedsRepair && !isValidUtf8(unchecked))
        m_dataNeedsRepair = true;
}

void ServerSentEventParser::dispatch(std::vector<ServerSentEvent> &events)
{
    if (m_hasData) {
        if (m_dataNeedsRepair)
            makeValidUtf8(m_data);
        const auto dataSize = qsizetype(m_data.size());
        if (m_hasLastID)
            m_data.append(m_lastID);
        events.push_back(ServerSentEvent(m_event.isEmpty() ? u"message"_s : std::move(m_event),
                                         std::move(m_data), dataSize, m_hasLastID));
    }
    m_event.clear();
    m_data.clear();
    m_hasData = false;
    m_dataNeedsRepair = false;
}

std::optional<QString> ServerSentEventParser::lastID() const
{
    if (!m_hasLastID)
        return std::nullopt;
    return decoded(QByteArrayView(m_lastID.data(), qsizetype(m_lastID.size())));
}

} // namespace velmorix
