#include "chat/wire/FileLinks.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QUrl>

using namespace Qt::StringLiterals;

namespace velmorix::chat::FileLinks {

QString encodedSegment(const QString &fileID)
{
    // The characters a path may hold unencoded, except "/".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileID, "!$&'()*+,;=:@"));
}

QString content(const QString &fileID)
{
    return u"/api/v1/files/"_s + encodedSegment(fileID) + u"/content"_s;
}

QString thumbnail(const QString &fileID)
{
    return u"/api/v1/files/"_s + encodedSegment(fileID) + u"/thumbnail"_s;
}

std::optional<QString> percentDecoded(QByteArrayView text)
{
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.append(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hex(text[i + 1]);
        const int low = hex(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace velmorix::chat::FileLinks
