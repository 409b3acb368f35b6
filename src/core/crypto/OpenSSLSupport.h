#pragma once

// Private to the cryptographic sources of this folder: owning holders for OpenSSL objects and
// the one check that turns OpenSSL's error queue into a CryptoError.

#include "core/crypto/CryptoError.h"

#include <QtCore/QByteArrayView>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/param_build.h>

#include <memory>

namespace velmorix::openssl {

template <typename T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *object) const { Free(object); }
};

using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using KDF = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using KDFContext = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
// Scalars are private keys: cleared before their memory is freed.
using BigNum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_clear_free>>;
using BigNumContext = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using Signature = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;

// Throws CryptoError carrying `operation` and OpenSSL's queued errors when `ok` is false; the
// queue is emptied either way, so a later check never reports an earlier failure.
void check(bool ok, const char *operation);

// Throws when `object` is null; returns it otherwise, so holders are filled in one line.
template <typename Pointer>
Pointer checked(Pointer object, const char *operation)
{
    check(object != nullptr, operation);
    return object;
}

inline constexpr const char *curveName = "prime256v1";

// A P-256 key from its parts: the uncompressed public point and, for a key pair, the secret
// scalar (null for the public half alone). OpenSSL refuses a point that is not on the curve.
PKey p256KeyFromParts(QByteArrayView publicPoint, const BIGNUM *secret);

// OpenSSL wants a valid pointer even for no bytes.
inline const unsigned char *bytesOf(QByteArrayView view)
{
    static const unsigned char none = 0;
    return view.isEmpty() ? &none : reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace velmorix::openssl
