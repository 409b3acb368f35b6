#pragma once

#include "core/crypto/P256PublicKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace velmorix {

// A P-256 private key held in memory, for signing (ECDSA over SHA-256) and for key agreement
// (ECDH). Immutable: copies share the key and may be used from several threads at once.
class P256PrivateKey
{
public:
    static constexpr qsizetype rawScalarSize = 32;

    // A fresh key from the system's random source; throws CryptoError when none can be made.
    static P256PrivateKey generate();
    // None unless `scalar` is 32 big-endian bytes of a number from 1 to the group order - 1.
    static std::optional<P256PrivateKey> fromRawScalar(QByteArrayView scalar);

    // Always 32 bytes: a scalar with leading zero bytes keeps them.
    QByteArray rawScalar() const;
    const P256PublicKey &publicKey() const { return m_publicKey; }
    // Raw r then s, 64 bytes; throws CryptoError.
    QByteArray sign(QByteArrayView message) const;
    // The X coordinate of the shared point, 32 bytes; throws CryptoError.
    QByteArray sharedSecret(const P256PublicKey &peer) const;

private:
    P256PrivateKey(std::shared_ptr<evp_pkey_st> key, P256PublicKey publicKey)
        : m_key(std::move(key)), m_publicKey(std::move(publicKey))
    {}

    static P256PrivateKey adopt(evp_pkey_st *key);

    std::shared_ptr<evp_pkey_st> m_key;
    P256PublicKey m_publicKey;
};

} // namespace velmorix
