#include "core/auth/DeviceKey.h"

#include "core/crypto/Base64URL.h"

namespace velmorix {

namespace {

constexpr char softwareKind = 'S';

} // namespace

QCoro::Task<DeviceKey> DeviceKey::loadOrCreate(KeychainStore keychain, QString account)
{
    const QByteArray stored = co_await keychain.readOrCreate(
        std::move(account), [] { return makeSoftware().storedForm(); }, {});
    auto key = fromStoredForm(stored);
    if (!key)
        throw Failure{};
    co_return std::move(*key);
}

DeviceKey DeviceKey::makeSoftware()
{
    return DeviceKey(P256PrivateKey::generate());
}

QByteArray DeviceKey::storedForm() const
{
    return QByteArray(1, softwareKind) + m_software.rawScalar();
}

std::optional<DeviceKey> DeviceKey::fromStoredForm(QByteArrayView bytes)
{
    // A key of a hardware store ("E") cannot be restored here.
    if (bytes.isEmpty() || bytes.front() != softwareKind)
        return std::nullopt;
    auto key = P256PrivateKey::fromRawScalar(bytes.sliced(1));
    if (!key)
        return std::nullopt;
    return DeviceKey(std::move(*key));
}

QString DeviceKey::publicKeyBase64URL() const
{
    return base64URLEncodedString(m_software.publicKey().x963());
}

QString DeviceKey::sign(const QByteArray &bytes) const
{
    return base64URLEncodedString(m_software.sign(bytes));
}

QString DeviceKey::sign(const QString &text) const
{
    return sign(text.toUtf8());
}

} // namespace velmorix
