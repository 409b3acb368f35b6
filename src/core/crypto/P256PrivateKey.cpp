#include "core/crypto/P256PrivateKey.h"

#include "core/crypto/OpenSSLSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringBuilder>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/obj_mac.h>

namespace velmorix {

namespace {

QByteArray publicKeyOf(EVP_PKEY *key)
{
    QByteArray bytes(P256PublicKey::x963Size, Qt::Uninitialized);
    size_t size = 0;
    openssl::check(EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY,
                                                   reinterpret_cast<unsigned char *>(bytes.data()),
                                                   static_cast<size_t>(bytes.size()), &size) == 1,
                   "public key");
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}

QByteArray paddedBytes(const BIGNUM *number, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    openssl::check(BN_bn2binpad(number, reinterpret_cast<unsigned char *>(bytes.data()), size) ==
                       size,
                   "BN_bn2binpad");
    return bytes;
}

} // namespace

P256PrivateKey P256PrivateKey::adopt(EVP_PKEY *key)
{
    std::shared_ptr<EVP_PKEY> held(key, EVP_PKEY_free);
    auto publicKey = P256PublicKey::fromX963(publicKeyOf(key));
    openssl::check(publicKey.has_value(), "public key of a P-256 key");
    return P256PrivateKey(std::move(held), std::move(*publicKey));
}

P256PrivateKey P256PrivateKey::generate()
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    openssl::check(key != nullptr, "EVP_PKEY_Q_keygen");
    return adopt(key);
}

std::optional<P256PrivateKey> P256PrivateKey::fromRawScalar(QByteArrayView scalar)
{
    using namespace openssl;
    if (scalar.size() != rawScalarSize)
        return std::nullopt;
    try {
        BigNumContext numbers(checked(BN_CTX_secure_new(), "BN_CTX_secure_new"));
        Group group(checked(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1), "P-256 group"));
        BigNum secret(checked(BN_secure_new(), "BN_secure_new"));
        check(BN_bin2bn(bytesOf(scalar), static_cast<int>(scalar.size()), secret.get()) != nullptr,
              "BN_bin2bn");
        if (BN_is_zero(secret.get()) || BN_cmp(secret.get(), EC_GROUP_get0_order(group.get())) >= 0)
            return std::nullopt;

        // OpenSSL does not derive the public half of an imported scalar by itself.
        Point point(checked(EC_POINT_new(group.get()), "EC_POINT_new"));
        check(EC_POINT_mul(group.get(), point.get(), secret.get(), nullptr, nullptr,
                           numbers.get()) == 1,
              "EC_POINT_mul");
        unsigned char publicKey[P256PublicKey::x963Size];
        check(EC_POINT_point2oct(group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED, publicKey,
                                 sizeof publicKey, numbers.get()) == sizeof publicKey,
              "EC_POINT_point2oct");

        const QByteArrayView publicPoint(publicKey, sizeof publicKey);
        return adopt(p256KeyFromParts(publicPoint, secret.get()).release());
    } catch (const CryptoError &) {
        return std::nullopt;
    }
}

QByteArray P256PrivateKey::rawScalar() const
{
    BIGNUM *number = nullptr;
    openssl::check(EVP_PKEY_get_bn_param(m_key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &number) == 1,
                   "private key");
    const openssl::BigNum secret(number);
    return paddedBytes(secret.get(), rawScalarSize);
}

QByteArray P256PrivateKey::sign(QByteArrayView message) const
{
    using namespace openssl;
    DigestContext context(checked(EVP_MD_CTX_new(), "EVP_MD_CTX_new"));
    check(EVP_DigestSignInit_ex(context.get(), nullptr, "SHA256", nullptr, nullptr, m_key.get(),
                                nullptr) == 1,
          "EVP_DigestSignInit_ex");
    size_t size = 0;
    check(EVP_DigestSign(context.get(), nullptr, &size, bytesOf(message),
                         static_cast<size_t>(message.size())) == 1,
          "EVP_DigestSign");
    QByteArray der(static_cast<qsizetype>(size), Qt::Uninitialized);
    check(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(der.data()), &size,
                         bytesOf(message), static_cast<size_t>(message.size())) == 1,
          "EVP_DigestSign");
    const auto *input = reinterpret_cast<const unsigned char *>(der.constData());
    Signature signature(
        checked(d2i_ECDSA_SIG(nullptr, &input, static_cast<long>(size)), "d2i_ECDSA_SIG"));
    return paddedBytes(ECDSA_SIG_get0_r(signature.get()), 32) +
           paddedBytes(ECDSA_SIG_get0_s(signature.get()), 32);
}

QByteArray P256PrivateKey::sharedSecret(const P256PublicKey &peer) const
{
    using namespace openssl;
    PKeyContext context(
        checked(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr), "EVP_PKEY_CTX_new"));
    check(EVP_PKEY_derive_init(context.get()) == 1, "EVP_PKEY_derive_init");
    check(EVP_PKEY_derive_set_peer(context.get(), peer.handle()) == 1, "EVP_PKEY_derive_set_peer");
    size_t size = 0;
    check(EVP_PKEY_derive(context.get(), nullptr, &size) == 1, "EVP_PKEY_derive");
    QByteArray secret(static_cast<qsizetype>(size), Qt::Uninitialized);
    check(EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char *>(secret.data()), &size) ==
              1,
          "EVP_PKEY_derive");
    secret.truncate(static_cast<qsizetype>(size));
    return secret;
}

} // namespace velmorix
