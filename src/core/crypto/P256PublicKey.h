#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace velmorix {

// A P-256 public key, as it travels: 65 bytes of X9.63 uncompressed form (0x04, X, Y).
class P256PublicKey
{
public:
    static constexpr qsizetype x963Size = 65;
    static constexpr qsizetype rawSignatureSize = 64;

    // None unless the bytes are exactly the uncompressed form of a point on the curve.
    static std::optional<P256PublicKey> fromX963(QByteArrayView bytes);

    QByteArray x963() const { return m_x963; }
    // Whether `signature`, raw r then s (32 bytes each, big-endian), is an ECDSA signature over
    // the SHA-256 digest of `message`; any malformed input gives false.
    bool verify(QByteArrayView signature, QByteArrayView message) const;

    // The OpenSSL key, for the key agreement of the sealed files.
    evp_pkey_st *handle() const { return m_key.get(); }

private:
    P256PublicKey(std::shared_ptr<evp_pkey_st> key, QByteArray x963)
        : m_key(std::move(key)), m_x963(std::move(x963))
    {}

    std::shared_ptr<evp_pkey_st> m_key;
    QByteArray m_x963;
};

} // namespace velmorix
