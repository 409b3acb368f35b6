#include "ServerSentEventParser.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// Below this many bytes a plain loop finds a line end sooner than two memchr calls.
constexpr std::ptrdiff_t shortSpan = 16;

// A line buffer that grew for one long line gives its memory back once the line is done.
constexpr std::size_t keptLineCapacity = 64 * 1024;

// Finds line ends in one contiguous run of bytes. Each kind of line end is searched for once
// per stretch that lacks it, so a run costs one pass per byte however many lines it holds.
class LineEnds
{
public:
    LineEnds(const char *begin, const char *end)
        : m_end(end), m_nextLF(begin - 1), m_nextCR(begin - 1)
    {}

    // The first CR or LF at or after `from`, or the end.
    const char *next(const char *from)
    {
        if (m_end - from <= shortSpan) {
            for (const char *at = from; at != m_end; ++at) {
                if (*at == '\n' || *at == '\r')
                    return at;
            }
            return m_end;
        }
        if (m_nextLF < from)
            m_nextLF = find(from, '\n');
        if (m_nextCR < from)
            m_nextCR = find(from, '\r');
        return m_nextLF < m_nextCR ? m_nextLF : m_nextCR;
    }

private:
    const char *find(const char *from, char byte) const
    {
        const void *found = std::memchr(from, byte, static_cast<std::size_t>(m_end - from));
        return found != nullptr ? static_cast<const char *>(found) : m_end;
    }

    const char *m_end;
    const char *m_nextLF;
    const char *m_nextCR;
};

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
    LineEnds lineEnds(position, end);
    while (position != end) {
        const char *lineEnd = lineEnds.next(position);
        const auto length = static_cast<qsizetype>(lineEnd - position);
        if (static_cast<qsizetype>(m_partial.size()) + length > maxLineBytes)
            throw Overflow();
        if (lineEnd == end) {
            // An unfinished line waits for the next chunk.
            m_partial.append(position, static_cast<std::size_t>(length));
            return;
        }
        if (m_partial.empty()) {
            processLine(QByteArrayView(position, length), events);
        } else {
            m_partial.append(position, static_cast<std::size_t>(length));
            processLine(QByteArrayView(m_partial.data(), qsizetype(m_partial.size())), events);
            m_partial.clear();
            if (m_partial.capacity() > keptLineCapacity)
                m_partial.shrink_to_fit();
        }
        position = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (position == end)
                m_afterCR = true;
            else if (*position == '\n')
                ++position;
        }
    }
}

void ServerSentEventParser::processLine(QByteArrayView line, std::vector<ServerSentEvent> &events)
{
    if (line.isEmpty()) {
        dispatch(events);
        return;
    }
    if (line.front() == ':')
        return;

    QByteArrayView name = line;
    QByteArrayView value;
    if (const void *colon = std::memchr(line.data(), ':', static_cast<std::size_t>(line.size()))) {
        const char *const at = static_cast<const char *>(colon);
        name = QByteArrayView(line.data(), at);
        value = QByteArrayView(at + 1, line.data() + line.size());
        if (!value.isEmpty() && value.front() == ' ')
            value = value.sliced(1);
    }

    switch (fieldNamed(name)) {
    case Field::Data:
        appendData(value);
        break;
    case Field::Event:
        m_event = QString::fromUtf8(value);
        break;
    case Field::Id:
        if (std::memchr(value.data(), '\0', static_cast<std::size_t>(value.size())) == nullptr)
            m_lastID = QString::fromUtf8(value);
        break;
    case Field::Other:
        // The reconnection time and unknown fields mean nothing to this client.
        break;
    }
}

void ServerSentEventParser::appendData(QByteArrayView value)
{
    const qsizetype grown = m_dataBytes + (m_hasData ? 1 : 0) + value.size();
    if (grown > maxEventBytes)
        throw Overflow();
    if (m_hasData) {
        m_data.append(u'\n');
        m_data.append(QString::fromUtf8(value));
    } else {
        m_data = QString::fromUtf8(value);
    }
    m_dataBytes = grown;
    m_hasData = true;
}

void ServerSentEventParser::dispatch(std::vector<ServerSentEvent> &events)
{
    if (m_hasData) {
        events.push_back(ServerSentEvent{m_event.isEmpty() ? u"message"_s : std::move(m_event),
                                         std::move(m_data), m_lastID});
    }
    m_event.clear();
    m_data.clear();
    m_dataBytes = 0;
    m_hasData = false;
}

} // namespace velmorix
