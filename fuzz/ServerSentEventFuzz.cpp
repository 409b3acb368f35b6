#include "core/net/ServerError.h"
#include "core/net/ServerSentEventParser.h"
#include "fuzz/FuzzRequire.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Any bytes as an event-stream body cut into chunks the input chooses, and as the body of a
// refusal. The parser must give the events of a plain line-by-line reading whatever the chunks,
// and reading a refusal must always give a status and a message for the user.
namespace velmorix {
namespace {

// The event stream read the slow, obvious way: one decoded line at a time out of the whole body.
class ReferenceParser
{
public:
    std::vector<ServerSentEvent> feedAll(const QByteArray &bytes)
    {
        m_buffer = bytes;
        std::vector<ServerSentEvent> events;
        while (const std::optional<QString> line = nextLine()) {
            if (std::optional<ServerSentEvent> event = processLine(*line))
                events.push_back(std::move(*event));
        }
        return events;
    }

    const std::optional<QString> &lastID() const { return m_lastID; }

private:
    std::optional<QString> nextLine()
    {
        for (qsizetype i = 0; i < m_buffer.size(); ++i) {
            const char byte = m_buffer[i];
            if (byte != '\n' && byte != '\r')
                continue;
            // A CR that ends the input still ends its line: nothing can follow it.
            const QString line = QString::fromUtf8(m_buffer.first(i));
            const qsizetype end =
                byte == '\r' && i + 1 < m_buffer.size() && m_buffer[i + 1] == '\n' ? 2 : 1;
            m_buffer.remove(0, i + end);
            return line;
        }
        return std::nullopt;
    }

    std::optional<ServerSentEvent> processLine(const QString &line)
    {
        if (line.isEmpty()) {
            std::optional<ServerSentEvent> event;
            if (!m_dataLines.isEmpty()) {
                event = ServerSentEvent{m_event.isEmpty() ? QStringLiteral("message") : m_event,
                                        m_dataLines.join(u'\n'), m_lastID};
            }
            m_event.clear();
            m_dataLines.clear();
            return event;
        }
        if (line.startsWith(u':'))
            return std::nullopt;
        QString name = line;
        QString value;
        if (const qsizetype colon = line.indexOf(u':'); colon >= 0) {
            name = line.first(colon);
            value = line.sliced(colon + 1);
            if (value.startsWith(u' '))
                value.remove(0, 1);
        }
        if (name == u"event")
            m_event = value;
        else if (name == u"data")
            m_dataLines.append(value);
        else if (name == u"id" && !value.contains(QChar(0)))
            m_lastID = value;
        return std::nullopt;
    }

    QByteArray m_buffer;
    QString m_event;
    QStringList m_dataLines;
    std::optional<QString> m_lastID;
};

void checkParser(const std::uint8_t *data, std::size_t size)
{
    // The first bytes choose the chunk sizes, in turn, for the rest.
    const std::size_t sizesCount = size == 0 ? 0 : std::min<std::size_t>(data[0] % 8, size - 1);
    const std::uint8_t *sizes = data + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1 + sizesCount),
                           qsizetype(size - std::min(size, 1 + sizesCount)));

    ReferenceParser reference;
    const std::vector<ServerSentEvent> expected = reference.feedAll(bytes);

    ServerSentEventParser whole;
    require(whole.feed(bytes) == expected);
    require(whole.lastID() == reference.lastID());

    ServerSentEventParser chunked;
    std::vector<ServerSentEvent> events;
    qsizetype at = 0;
    for (std::size_t turn = 0; at < bytes.size(); ++turn) {
        const qsizetype chunk = sizesCount == 0 ? 1 : 1 + qsizetype(sizes[turn % sizesCount] % 32);
        const qsizetype taken = std::min(chunk, bytes.size() - at);
        chunked.feed(QByteArrayView(bytes).sliced(at, taken), events);
        at += taken;
    }
    require(events == expected);
    require(chunked.lastID() == reference.lastID());
}

void checkRefusal(const std::uint8_t *data, std::size_t size)
{
    const int status = size == 0 ? 400 : 300 + data[0] % 300;
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    const ServerError error = ServerError::fromReply(status, body);
    require(error.status == status);
    require(!error.message.isEmpty());
    require(error.message == error.message.trimmed());
    require(!error.target || !error.target->trimmed().isEmpty());
    // A body that is not JSON says nothing beyond its status.
    if (!error.body)
        require(error.message == ServerError::statusText(status) && !error.code && !error.target);
}

} // namespace
} // namespace velmorix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    velmorix::checkParser(data, size);
    velmorix::checkRefusal(data, size);
    return 0;
}
