#include "ServerSentEventParser.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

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
        if (*position == '\n')
            ++position;
    }
    LineEnds lineEnds(position, end);
    while (position != end) {
        const char *lineEnd = lineEnds.next(position);
        if (lineEnd == end) {
            // An unfinished line waits for the next chunk, within its limit.
            if (m_partial.size() + (end - position) > maxLineBytes)
                throw Overflow();
            m_partial.append(position, end - position);
            return;
        }
        std::optional<ServerSentEvent> event;
        if (m_partial.isEmpty()) {
            event = processLine(QByteArrayView(position, lineEnd));
        } else {
            if (m_partial.size() + (lineEnd - position) > maxLineBytes)
                throw Overflow();
            m_partial.append(position, lineEnd - position);
            event = processLine(m_partial);
            m_partial.clear();
        }
        if (event)
            events.push_back(std::move(*event));
        position = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (position == end)
                m_afterCR = true;
            else if (*position == '\n')
                ++position;
        }
    }
}

std::optional<ServerSentEvent> ServerSentEventParser::processLine(QByteArrayView line)
{
    if (line.size() > maxLineBytes)
        throw Overflow();
    if (line.isEmpty())
        return dispatch();
    if (line.front() == ':')
        return std::nullopt;

    QByteArrayView name = line;
    QByteArrayView value;
    if (const qsizetype colon = line.indexOf(':'); colon >= 0) {
        name = line.first(colon);
        value = line.sliced(colon + 1);
        if (!value.isEmpty() && value.front() == ' ')
            value = value.sliced(1);
    }

    if (name == "data") {
        const qsizetype grown = m_data.size() + (m_hasData ? 1 : 0) + value.size();
        if (grown > maxEventBytes)
            throw Overflow();
        if (m_hasData)
            m_data.append('\n');
        m_data.append(value);
        m_hasData = true;
    } else if (name == "event") {
        m_event = QString::fromUtf8(value);
    } else if (name == "id") {
        if (!value.contains('\0'))
            m_lastID = QString::fromUtf8(value);
    }
    return std::nullopt;
}

std::optional<ServerSentEvent> ServerSentEventParser::dispatch()
{
    std::optional<ServerSentEvent> event;
    if (m_hasData) {
        // Line ends are ASCII, so decoding the joined lines once equals decoding each line.
        event = ServerSentEvent{m_event.isEmpty() ? u"message"_s : std::move(m_event),
                                QString::fromUtf8(m_data), m_lastID};
    }
    m_event.clear();
    m_data.resize(0);
    m_hasData = false;
    return event;
}

} // namespace velmorix
