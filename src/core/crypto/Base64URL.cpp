#include "core/crypto/Base64URL.h"

namespace velmorix {

QString base64URLEncodedString(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding |
                                                            QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> base64URLDecoded(QStringView text)
{
    QByteArray standard;
    standard.reserve(text.size() + 3);
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        const char ascii = static_cast<char>(c.unicode());
        standard.append(ascii == '-' ? '+' : ascii == '_' ? '/' : ascii);
    }
    while (standard.size() % 4 != 0)
        standard.append('=');
    return base64Decoded(standard);
}

std::optional<QByteArray> base64Decoded(QByteArrayView text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    // At most two "=", and only at the end.
    const qsizetype fill = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    if (text.first(text.size() - fill).contains('='))
        return std::nullopt;
    auto decoded =
        QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace velmorix
