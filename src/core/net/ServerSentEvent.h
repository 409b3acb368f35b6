#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace velmorix {

// One event of a server-sent event stream. The data and the identifier are kept as the UTF-8
// they arrived in, so a consumer that reads JSON out of the data converts nothing; the text
// accessors decode them. Both are always valid UTF-8: a malformed byte of a line stands there
// as U+FFFD, as decoding the line gives it.
//
// The bytes are a share of a storage block the parser fills with many events in turn, so a
// stream of small events allocates per block, not per event. An event keeps its block alive (it
// may outlive the parser); copies share it.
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
    QByteArrayView data() const { return QByteArrayView(bytes(), m_dataSize); }
    QString dataText() const;
    // The last event identifier in force when the event was dispatched.
    std::optional<QByteArrayView> id() const
    {
        if (m_idSize < 0)
            return std::nullopt;
        return QByteArrayView(bytes() + m_dataSize, m_idSize);
    }
    std::optional<QString> idText() const;

    friend bool operator==(const ServerSentEvent &left, const ServerSentEvent &right)
    {
        return left.m_event == right.m_event && left.data() == right.data() &&
               left.id() == right.id();
    }

private:
    friend class ServerSentEventParser;

    // `bytes` points into a storage block it keeps alive: the data, then the identifier if
    // `idSize` is not negative.
    ServerSentEvent(QString event, std::shared_ptr<const char> bytes, qsizetype dataSize,
                    qsizetype idSize)
        : m_event(std::move(event)), m_bytes(std::move(bytes)), m_dataSize(dataSize),
          m_idSize(idSize)
    {}

    // Never null, so that empty data reads as empty rather than absent bytes.
    const char *bytes() const { return m_bytes ? m_bytes.get() : ""; }

    QString m_event;
    std::shared_ptr<const char> m_bytes;
    qsizetype m_dataSize = 0;
    // Negative: no identifier.
    qsizetype m_idSize = -1;
};

} // namespace velmorix
