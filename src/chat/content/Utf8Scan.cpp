#include "chat/content/Utf8Scan.h"

#include "core/json/Utf8Check.h"

#include <QtCore/QString>

#include <algorithm>

namespace velmorix::chat {

qsizetype completeUtf8End(QByteArrayView data, qsizetype from, qsizetype to)
{
    if (from >= to)
        return to;
    const auto *const base = reinterpret_cast<const unsigned char *>(data.data());
    const unsigned char *const unfinished = checkUtf8(base + from, base + to);
    return unfinished ? unfinished - base : -1;
}

void appendDecodedUtf8(QString &out, QByteArrayView bytes)
{
    const qsizetype size = out.size();
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype i = 0;
    // Never more UTF-16 units than bytes.
    out.resize(size + bytes.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + size;
    while (i < bytes.size()) {
        const uchar b = data[i];
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        const qsizetype length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // An invalid or unfinished character: the rest as QString::fromUtf8 shows it.
        if (completeUtf8End(bytes, i, std::min(bytes.size(), i + length)) != i + length) {
            out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
            out += QString::fromUtf8(bytes.sliced(i));
            return;
        }
        if (b < 0xE0) {
            *to++ = char16_t(((b & 0x1F) << 6) | (data[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0) {
            *to++ =
                char16_t(((b & 0x0F) << 12) | ((data[i + 1] & 0x3F) << 6) | (data[i + 2] & 0x3F));
            i += 3;
        } else {
            const char32_t c = ((b & 0x07) << 18) | ((data[i + 1] & 0x3F) << 12) |
                               ((data[i + 2] & 0x3F) << 6) | (data[i + 3] & 0x3F);
            *to++ = QChar::highSurrogate(c);
            *to++ = QChar::lowSurrogate(c);
            i += 4;
        }
    }
    out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
}

QString decodedUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 is the fast way, but it leaves out a byte order mark at the start.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QString text;
    appendDecodedUtf8(text, bytes);
    return text;
}

} // namespace velmorix::chat
