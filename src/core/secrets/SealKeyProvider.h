#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <memory>
#include <optional>

namespace velmorix {

class P256PublicKey;

// The key that opens the sealed files of a store: a P-256 key-agreement key whose private half
// never leaves the key store that holds it.
class SealKey
{
public:
    virtual ~SealKey() = default;

    virtual const P256PublicKey &publicKey() const = 0;
    // The X coordinate of the shared point with `peer` (32 bytes); none when the key store
    // refuses.
    virtual std::optional<QByteArray> sharedSecret(const P256PublicKey &peer) const = 0;
};

// A key store that makes and holds SealKeys, and names each by a reference that can be saved
// beside the sealed files and restored on the same machine only. It must never be a key held in
// a file: a key beside the data it protects protects nothing.
class SealKeyProvider
{
public:
    struct Created
    {
        std::unique_ptr<SealKey> key;
        QByteArray reference;
    };

    virtual ~SealKeyProvider() = default;

    // None when the key store cannot make a key.
    virtual std::optional<Created> create() const = 0;
    // None when `reference` names no key this key store can use.
    virtual std::unique_ptr<SealKey> restore(QByteArrayView reference) const = 0;
};

} // namespace velmorix
