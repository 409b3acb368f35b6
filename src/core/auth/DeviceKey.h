#pragma once

#include "core/crypto/P256PrivateKey.h"
#include "core/secrets/KeychainStore.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace velmorix {

// The installation's P-256 signing key: made once, kept in the keychain store, and used to prove
// to the server that a request comes from this installation. Immutable; usable from any thread.
class DeviceKey
{
public:
    struct Failure : std::exception
    {
        enum class Case { Keychain, CorruptedKey };
        Case kind = Case::CorruptedKey;
        std::int32_t status = 0;

        const char *what() const noexcept override { return "device key failure"; }
    };

    static constexpr QStringView account = u"device-key";

    // The stored key, or a new one stored first. Throws KeychainStore::Failure, or Failure with
    // CorruptedKey when the stored bytes are no key (they are left in place). Two calls at once
    // give the same key.
    static QCoro::Task<DeviceKey> loadOrCreate(KeychainStore keychain, QString account);
    // A fresh key from the system's random source; nothing is stored.
    static DeviceKey makeSoftware();

    // "S" then the 32-byte scalar, big-endian (left-padded with zeros).
    QByteArray storedForm() const;
    static std::optional<DeviceKey> fromStoredForm(QByteArrayView bytes);

    // The X9.63 uncompressed public key in base64url: 87 characters.
    QString publicKeyBase64URL() const;
    // ECDSA P-256 over SHA-256 in the raw r-then-s form, base64url: 86 characters. Throws
    // CryptoError.
    QString sign(const QByteArray &bytes) const;
    QString sign(const QString &text) const;
    // Always false here: Linux offers no hardware key store that signs with P-256.
    bool isHardwareBacked() const { return false; }

private:
    explicit DeviceKey(P256PrivateKey key) : m_software(std::move(key)) {}

    P256PrivateKey m_software;
};

} // namespace velmorix
