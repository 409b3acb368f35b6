#include "core/crypto/OpenSSLSupport.h"

#include <openssl/err.h>

namespace velmorix::openssl {

void check(bool ok, const char *operation)
{
    if (ok) {
        ERR_clear_error();
        return;
    }
    QByteArray detail(operation);
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        detail += ": ";
        detail += text;
    }
    throw CryptoError(detail);
}

} // namespace velmorix::openssl
