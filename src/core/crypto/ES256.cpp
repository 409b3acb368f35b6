#include "core/crypto/ES256.h"

#include "core/crypto/Base64URL.h"
#include "core/crypto/P256PublicKey.h"

namespace velmorix::ES256 {

bool verify(QStringView signature, QByteArrayView message, QStringView publicKey)
{
    const auto keyBytes = base64URLDecoded(publicKey);
    if (!keyBytes)
        return false;
    const auto key = P256PublicKey::fromX963(*keyBytes);
    if (!key)
        return false;
    const auto signatureBytes = base64URLDecoded(signature);
    return signatureBytes && key->verify(*signatureBytes, message);
}

} // namespace velmorix::ES256
