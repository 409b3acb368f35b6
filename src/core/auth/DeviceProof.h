#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstdint>

namespace velmorix {

class DeviceKey;

// Binds a refresh to this installation's signing key: the server accepts the refresh token of a
// bound device only with a fresh signature over it.
struct DeviceProof
{
    QString deviceID;
    // Whole seconds since 1970-01-01 00:00 UTC; the same number is signed and sent.
    std::int64_t timestamp = 0;
    // ECDSA P-256 over SHA-256, raw r then s, base64url: 86 characters.
    QString signature;

    // Throws CryptoError when the key cannot sign.
    static DeviceProof make(const QString &deviceID, const QString &refreshToken,
                            const DeviceKey &key, const QDateTime &date);
    // Four lines without a final line feed: "velmorix-refresh/v1", the device identifier, the
    // timestamp and the SHA-256 of the refresh token in lower-case hexadecimal.
    static QString signingText(const QString &deviceID, std::int64_t timestamp,
                               const QString &refreshToken);

    friend bool operator==(const DeviceProof &, const DeviceProof &) = default;
};

} // namespace velmorix
