#include "core/crypto/P256PublicKey.h"

#include "core/crypto/OpenSSLSupport.h"

#include <openssl/err.h>

namespace velmorix {

namespace {

// The DER form OpenSSL verifies, from the raw form that travels.
QByteArray derSignature(QByteArrayView raw)
{
    using namespace openssl;
    const auto *bytes = bytesOf(raw);
    Signature signature(checked(ECDSA_SIG_new(), "ECDSA_SIG_new"));
    BIGNUM *r = checked(BN_bin2bn(bytes, 32, nullptr), "BN_bin2bn");
    BIGNUM *s = BN_bin2bn(bytes + 32, 32, nullptr);
    if (s == nullptr || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        check(false, "ECDSA_SIG_set0");
    }
    const int size = i2d_ECDSA_SIG(signature.get(), nullptr);
    check(size > 0, "i2d_ECDSA_SIG");
    QByteArray der(size, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    check(i2d_ECDSA_SIG(signature.get(), &out) == size, "i2d_ECDSA_SIG");
    return der;
}

} // namespace

std::optional<P256PublicKey> P256PublicKey::fromX963(QByteArrayView bytes)
{
    using namespace openssl;
    if (bytes.size() != x963Size || bytes.front() != '\x04')
        return std::nullopt;
    try {
        return P256PublicKey(std::shared_ptr<EVP_PKEY>(p256KeyFromParts(bytes, nullptr)),
                             bytes.toByteArray());
    } catch (const CryptoError &) {
        return std::nullopt;
    }
}

bool P256PublicKey::verify(QByteArrayView signature, QByteArrayView message) const
{
    using namespace openssl;
    if (signature.size() != rawSignatureSize)
        return false;
    try {
        const QByteArray der = derSignature(signature);
        DigestContext context(checked(EVP_MD_CTX_new(), "EVP_MD_CTX_new"));
        check(EVP_DigestVerifyInit_ex(context.get(), nullptr, "SHA256", nullptr, nullptr,
                                      m_key.get(), nullptr) == 1,
              "EVP_DigestVerifyInit_ex");
        const int result = EVP_DigestVerify(
            context.get(), reinterpret_cast<const unsigned char *>(der.constData()),
            static_cast<size_t>(der.size()), openssl::bytesOf(message),
            static_cast<size_t>(message.size()));
        ERR_clear_error();
        return result == 1;
    } catch (const CryptoError &) {
        return false;
    }
}

} // namespace velmorix
