#include "ServerSentEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>

namespace velmorix {

namespace {

// The bytes are the text's own UTF-8: a leading U+FEFF is a character, not a mark to drop.
QString decoded(QByteArrayView utf8)
{
    // Stateless: a sequence cut short at the end is malformed, not held back for more bytes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

} // namespace

ServerSentEvent::ServerSentEvent(QString event, const QString &data,
                                 const std::optional<QString> &id)
{
    const QByteArray dataBytes = data.toUtf8();
    const QByteArray idBytes = id ? id->toUtf8() : QByteArray();
    *this = fromUtf8(std::move(event), dataBytes,
                     id ? std::optional<QByteArrayView>(idBytes) : std::nullopt);
}

ServerSentEvent ServerSentEvent::fromUtf8(QString event, QByteArrayView data,
                                          std::optional<QByteArrayView> id)
{
    ServerSentEvent made;
    made.m_event = std::move(event);
    made.m_dataSize = data.size();
    made.m_hasID = id.has_value();
    made.m_bytes.reserve(static_cast<std::size_t>(data.size() + (id ? id->size() : 0)));
    made.m_bytes.append(data.data(), static_cast<std::size_t>(data.size()));
    if (id)
        made.m_bytes.append(id->data(), static_cast<std::size_t>(id->size()));
    return made;
}

QString ServerSentEvent::dataText() const
{
    return decoded(data());
}

std::optional<QByteArrayView> ServerSentEvent::id() const
{
    if (!m_hasID)
        return std::nullopt;
    return QByteArrayView(m_bytes.data() + m_dataSize,
                          static_cast<qsizetype>(m_bytes.size()) - m_dataSize);
}

std::optional<QString> ServerSentEvent::idText() const
{
    if (!m_hasID)
        return std::nullopt;
    return decoded(*id());
}

} // namespace velmorix
