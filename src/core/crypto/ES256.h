#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QStringView>

namespace velmorix::ES256 {

// Whether `signature` (raw r then s, base64url) is a valid ECDSA P-256 SHA-256 signature of
// `message` under `publicKey` (X9.63 uncompressed, base64url). Never fails: any malformed input
// gives false. Texts may carry their "=" fill and either base64 alphabet.
bool verify(QStringView signature, QByteArrayView message, QStringView publicKey);

} // namespace velmorix::ES256
