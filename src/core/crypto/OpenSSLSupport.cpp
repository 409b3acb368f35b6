#include "core/crypto/OpenSSLSupport.h"

#include <openssl/core_names.h>
#include <openssl/err.h>

namespace velmorix::openssl {

void check(bool ok, const char *operation)
{
    if (ok) {
        ERR_clear_error();
        return;
    }
    QByteArray detail(operation);
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        detail += ": ";
        detail += text;
    }
    throw CryptoError(detail);
}

PKey p256KeyFromParts(QByteArrayView publicPoint, const BIGNUM *secret)
{
    ParamBuilder builder(checked(OSSL_PARAM_BLD_new(), "OSSL_PARAM_BLD_new"));
    check(OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, curveName,
                                          0) == 1,
          "group name");
    if (secret)
        check(OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, secret) == 1,
              "private key");
    check(OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY,
                                           publicPoint.data(), size_t(publicPoint.size())) == 1,
          "public key");
    Params params(checked(OSSL_PARAM_BLD_to_param(builder.get()), "OSSL_PARAM_BLD_to_param"));
    PKeyContext context(
        checked(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), "EVP_PKEY_CTX_new"));
    check(EVP_PKEY_fromdata_init(context.get()) == 1, "EVP_PKEY_fromdata_init");
    EVP_PKEY *key = nullptr;
    check(EVP_PKEY_fromdata(context.get(), &key, secret ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                            params.get()) == 1,
          "EVP_PKEY_fromdata");
    return PKey(key);
}

} // namespace velmorix::openssl
