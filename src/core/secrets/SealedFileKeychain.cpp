#include "core/secrets/SealedFileKeychain.h"

#include "core/crypto/Crypto.h"
#include "core/crypto/CryptoError.h"
#include "core/crypto/P256PrivateKey.h"
#include "core/secrets/PrivateFiles.h"
#include "core/secrets/SealKeyProvider.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

constexpr qsizetype publicKeyOffset = 4;
constexpr qsizetype boxOffset = publicKeyOffset + P256PublicKey::x963Size;

QByteArray contentKey(QByteArrayView sharedSecret)
{
    return crypto::hkdfSHA256(sharedSecret, SealedFileKeychain::hkdfInfo, crypto::chaChaKeySize);
}

} // namespace

std::optional<QString> SealedFileKeychain::defaultDirectory(const QString &service)
{
    if (service.isEmpty() || service == "."_L1 || service == ".."_L1 || service.contains(u'/') ||
        service.contains(QChar(0)))
        return std::nullopt;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return QDir(data).filePath(u"Velmorix/Secrets/"_s + service);
}

std::shared_ptr<SealedFileKeychain>
SealedFileKeychain::create(QString directory, std::shared_ptr<const SealKeyProvider> keys)
{
    if (!keys)
        return nullptr;
    return std::make_shared<SealedFileKeychain>(std::move(directory), std::move(keys));
}

SealedFileKeychain::SealedFileKeychain(QString directory,
                                       std::shared_ptr<const SealKeyProvider> keys)
    : m_directory(std::move(directory)), m_keys(std::move(keys))
{}

SealedFileKeychain::~SealedFileKeychain() = default;

QString SealedFileKeychain::fileName(QStringView account)
{
    const QByteArray digest =
        QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256).first(16);
    return QString::fromLatin1(digest.toHex()) + u".sealed"_s;
}

QByteArray SealedFileKeychain::seal(QByteArrayView plaintext, QStringView account,
                                    const P256PublicKey &recipient)
{
    const P256PrivateKey oneTime = P256PrivateKey::generate();
    const QByteArray key = contentKey(oneTime.sharedSecret(recipient));
    const QByteArray box = crypto::chaChaPolySeal(key, crypto::randomBytes(crypto::chaChaNonceSize),
                                                  plaintext, account.toUtf8());
    return magic.toByteArray() + oneTime.publicKey().x963() + box;
}

std::optional<QByteArray> SealedFileKeychain::open(QByteArrayView file, QStringView account,
                                                   const SealKey &key)
{
    if (file.size() <= boxOffset || !file.startsWith(magic))
        return std::nullopt;
    const auto oneTime =
        P256PublicKey::fromX963(file.sliced(publicKeyOffset, P256PublicKey::x963Size));
    if (!oneTime)
        return std::nullopt;
    const auto secret = key.sharedSecret(*oneTime);
    if (!secret)
        return std::nullopt;
    try {
        return crypto::chaChaPolyOpen(contentKey(*secret), file.sliced(boxOffset),
                                      account.toUtf8());
    } catch (const CryptoError &) {
        return std::nullopt;
    }
}

QCoro::Task<KeychainReadResult> SealedFileKeychain::read(QString, QString account, std::stop_token)
{
    co_return readItem(account);
}

QCoro::Task<std::int32_t> SealedFileKeychain::write(QByteArray bytes, QString, QString account,
                                                    std::stop_token)
{
    co_return writeItem(bytes, account);
}

QCoro::Task<std::int32_t> SealedFileKeychain::remove(QString, QString account, std::stop_token)
{
    co_return removeItem(account);
}

KeychainReadResult SealedFileKeychain::readItem(const QString &account)
{
    using privateFiles::ReadResult;
    const QString path = itemPath(account);
    const ReadResult file = privateFiles::readWhole(path);
    if (file.outcome == ReadResult::Outcome::Missing)
        return {KeychainStatus::itemNotFound, std::nullopt};
    // A fault that may pass is no proof the item is gone: report it and remove nothing.
    if (file.outcome == ReadResult::Outcome::Failed)
        return {KeychainStatus::ioError, std::nullopt};

    switch (loadKey()) {
    case KeyLoad::Failed:
        return {KeychainStatus::ioError, std::nullopt};
    case KeyLoad::Absent:
        // Without its key the file can never open again.
        privateFiles::remove(path);
        return {KeychainStatus::itemNotFound, std::nullopt};
    case KeyLoad::Loaded:
        break;
    }
    auto opened = open(file.bytes, account, *m_cachedKey);
    if (!opened) {
        privateFiles::remove(path);
        return {KeychainStatus::itemNotFound, std::nullopt};
    }
    return {KeychainStatus::success, std::move(*opened)};
}

std::int32_t SealedFileKeychain::writeItem(const QByteArray &bytes, const QString &account)
{
    if (!privateFiles::makeDirectory(m_directory))
        return KeychainStatus::ioError;
    const KeyLoad load = loadKey();
    // A key file that could not be read this time must not be replaced: every item sealed for
    // it would be lost.
    if (load == KeyLoad::Failed)
        return KeychainStatus::ioError;
    if (load == KeyLoad::Absent) {
        auto created = m_keys->create();
        if (!created || !privateFiles::writeAtomically(
                            QDir(m_directory).filePath(keyFileName.toString()), created->reference))
            return KeychainStatus::ioError;
        m_cachedKey = std::move(created->key);
    }
    try {
        const QByteArray file = seal(bytes, account, m_cachedKey->publicKey());
        return privateFiles::writeAtomically(itemPath(account), file) ? KeychainStatus::success
                                                                      : KeychainStatus::ioError;
    } catch (const CryptoError &) {
        return KeychainStatus::ioError;
    }
}

std::int32_t SealedFileKeychain::removeItem(const QString &account)
{
    switch (privateFiles::remove(itemPath(account))) {
    case privateFiles::RemoveOutcome::Removed:
        return KeychainStatus::success;
    case privateFiles::RemoveOutcome::Missing:
        return KeychainStatus::itemNotFound;
    case privateFiles::RemoveOutcome::Failed:
        break;
    }
    return KeychainStatus::ioError;
}

SealedFileKeychain::KeyLoad SealedFileKeychain::loadKey()
{
    using privateFiles::ReadResult;
    if (m_cachedKey)
        return KeyLoad::Loaded;
    const ReadResult file =
        privateFiles::readWhole(QDir(m_directory).filePath(keyFileName.toString()));
    if (file.outcome == ReadResult::Outcome::Failed)
        return KeyLoad::Failed;
    if (file.outcome == ReadResult::Outcome::Missing)
        return KeyLoad::Absent;
    m_cachedKey = m_keys->restore(file.bytes);
    return m_cachedKey ? KeyLoad::Loaded : KeyLoad::Absent;
}

QString SealedFileKeychain::itemPath(QStringView account) const
{
    return QDir(m_directory).filePath(fileName(account));
}

} // namespace velmorix
