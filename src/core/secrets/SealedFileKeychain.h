#pragma once

#include "core/secrets/KeychainBackend.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace velmorix {

class P256PublicKey;
class SealKey;
class SealKeyProvider;

// Items kept as encrypted files in a folder of one service, opened only with the key a
// SealKeyProvider holds. Each file: "VMS1", the 65-byte public key of a one-time P-256 key, then
// the ChaCha20-Poly1305 box (12-byte nonce, ciphertext, 16-byte tag) under HKDF-SHA256 of the
// ECDH secret, with the account's UTF-8 bytes as additional data, so a file moved to another
// account's name does not open. Statuses: success, itemNotFound, ioError; it never throws.
//
// Each operation runs to its end without awaiting, so operations never interleave.
class SealedFileKeychain final : public KeychainBackend
{
public:
    static constexpr QByteArrayView magic = "VMS1";
    static constexpr qsizetype overhead = 97;
    static constexpr QByteArrayView hkdfInfo = "velmorix-sealed-v01";
    static constexpr QStringView keyFileName = u"seal.key";

    // "Velmorix/Secrets/<service>" in the user's data folder; none when there is no such folder
    // or the service name would not stay one folder.
    static std::optional<QString> defaultDirectory(const QString &service);
    // None without a key provider: without a key store there are no sealed files.
    static std::shared_ptr<SealedFileKeychain> create(QString directory,
                                                      std::shared_ptr<const SealKeyProvider> keys);

    SealedFileKeychain(QString directory, std::shared_ptr<const SealKeyProvider> keys);
    ~SealedFileKeychain() override;

    // The first 16 bytes of SHA-256 of the account in lower-case hex, then ".sealed".
    static QString fileName(QStringView account);
    // Throws CryptoError.
    static QByteArray seal(QByteArrayView plaintext, QStringView account,
                           const P256PublicKey &recipient);
    static std::optional<QByteArray> open(QByteArrayView file, QStringView account,
                                          const SealKey &key);

    QCoro::Task<KeychainReadResult> read(QString service, QString account,
                                         std::stop_token stop) override;
    QCoro::Task<std::int32_t> write(QByteArray bytes, QString service, QString account,
                                    std::stop_token stop) override;
    QCoro::Task<std::int32_t> remove(QString service, QString account,
                                     std::stop_token stop) override;

    const QString &directory() const { return m_directory; }

private:
    enum class KeyLoad { Loaded, Absent, Failed };

    KeychainReadResult readItem(const QString &account);
    std::int32_t writeItem(const QByteArray &bytes, const QString &account);
    std::int32_t removeItem(const QString &account);
    KeyLoad loadKey();
    QString itemPath(QStringView account) const;

    const QString m_directory;
    const std::shared_ptr<const SealKeyProvider> m_keys;
    std::unique_ptr<SealKey> m_cachedKey;
};

} // namespace velmorix
