#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>
#include <string>

namespace velmorix {

// One event of a server-sent event stream. The data and the identifier are kept as the UTF-8
// they arrived in, so a consumer that reads JSON out of the data converts nothing; the text
// accessors decode them. Both are always valid UTF-8: a malformed byte of a line stands there
// as U+FFFD, as decoding the line gives it.
class ServerSentEvent
{
public:
    ServerSentEvent() = default;
    ServerSentEvent(QString event, const QString &data,
                    const std::optional<QString> &id = std::nullopt);

    // `data` and `id` must be valid UTF-8.
    static ServerSentEvent fromUtf8(QString event, QByteArrayView data,
                                    std::optional<QByteArrayView> id);

    // "message" when the stream named none.
    const QString &event() const { return m_event; }
    // The data lines joined with "\n".
    QByteArrayView data() const { return QByteArrayView(m_bytes.data(), m_dataSize); }
    QString dataText() const;
    // The last event identifier in force when the event was dispatched.
    std::optional<QByteArrayView> id() const;
    std::optional<QString> idText() const;

    friend bool operator==(const ServerSentEvent &, const ServerSentEvent &) = default;

private:
    friend class ServerSentEventParser;

    // `bytes` holds the data, its first `dataSize` bytes, then the identifier if `hasID`.
    ServerSentEvent(QString event, std::string &&bytes, qsizetype dataSize, bool hasID)
        : m_event(std::move(event)), m_bytes(std::move(bytes)), m_dataSize(dataSize), m_hasID(hasID)
    {}

    QString m_event;
    // The data, then the identifier: one allocation for both, which a stream of many small
    // events feels.
    std::string m_bytes;
    qsizetype m_dataSize = 0;
    bool m_hasID = false;
};

} // namespace velmorix
