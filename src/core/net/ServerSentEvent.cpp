#include "core/net/ServerSentEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <cstring>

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
    const qsizetype idSize = id ? id->size() : -1;
    const auto size = static_cast<std::size_t>(data.size() + std::max<qsizetype>(idSize, 0));
    if (size == 0)
        return ServerSentEvent(std::move(event), nullptr, 0, idSize);
    std::shared_ptr<char[]> block = std::make_shared_for_overwrite<char[]>(size);
    if (!data.isEmpty())
        std::memcpy(block.get(), data.data(), static_cast<std::size_t>(data.size()));
    if (idSize > 0)
        std::memcpy(block.get() + data.size(), id->data(), static_cast<std::size_t>(idSize));
    return ServerSentEvent(std::move(event), std::shared_ptr<const char>(block, block.get()),
                           data.size(), idSize);
}

QString ServerSentEvent::dataText() const
{
    return decoded(data());
}

std::optional<QString> ServerSentEvent::idText() const
{
    const std::optional<QByteArrayView> bytes = id();
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}

} // namespace velmorix
