#include "Utf8Scan.h"

namespace velmorix {

qsizetype completeUtf8End(QByteArrayView data, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to;) {
        const auto b = uchar(data[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        uchar low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return -1;
        }
        for (qsizetype k = 1; k < length; ++k) {
            if (i + k >= to)
                return i;
            const auto c = uchar(data[i + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return -1;
        }
        i += length;
    }
    return to;
}

} // namespace velmorix
