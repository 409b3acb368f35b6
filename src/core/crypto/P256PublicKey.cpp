#include "core/crypto/P256PublicKey.h"

#include "core/crypto/OpenSSLSupport.h"

#include <openssl/core_names.h>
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
        ParamBuilder builder(checked(OSSL_PARAM_BLD_new(), "OSSL_PARAM_BLD_new"));
        check(OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, curveName,
                                              0) == 1,
              "group name");
        check(OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, bytes.data(),
                                               bytes.size()) == 1,
              "public key");
        Params params(checked(OSSL_PARAM_BLD_to_param(builder.get()), "OSSL_PARAM_BLD_to_param"));
        PKeyContext context(
            checked(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), "EVP_PKEY_CTX_new"));
        check(EVP_PKEY_fromdata_init(context.get()) == 1, "EVP_PKEY_fromdata_init");
        EVP_PKEY *key = nullptr;
        // Refuses a point that is not on the curve.
        check(EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) == 1,
              "EVP_PKEY_fromdata");
        return P256PublicKey(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free), bytes.toByteArray());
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
