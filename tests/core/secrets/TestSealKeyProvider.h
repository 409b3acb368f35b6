#pragma once

#include "core/crypto/P256PrivateKey.h"
#include "core/secrets/SealKeyProvider.h"

namespace velmorix {

// Stands in for a hardware key store in tests only: its "reference" is the key itself, which
// is exactly what the program must never keep beside sealed files.
class TestSealKeyProvider final : public SealKeyProvider
{
public:
    class Key final : public SealKey
    {
    public:
        explicit Key(P256PrivateKey key) : m_key(std::move(key)) {}
        const P256PublicKey &publicKey() const override { return m_key.publicKey(); }
        std::optional<QByteArray> sharedSecret(const P256PublicKey &peer) const override
        {
            return m_key.sharedSecret(peer);
        }
        const P256PrivateKey &privateKey() const { return m_key; }

    private:
        P256PrivateKey m_key;
    };

    bool refusesToCreate = false;

    std::optional<Created> create() const override
    {
        if (refusesToCreate)
            return std::nullopt;
        P256PrivateKey key = P256PrivateKey::generate();
        QByteArray reference = QByteArray("test:") + key.rawScalar();
        return Created{std::make_unique<Key>(std::move(key)), std::move(reference)};
    }

    std::unique_ptr<SealKey> restore(QByteArrayView reference) const override
    {
        if (!reference.startsWith("test:"))
            return nullptr;
        auto key = P256PrivateKey::fromRawScalar(reference.sliced(5));
        if (!key)
            return nullptr;
        return std::make_unique<Key>(std::move(*key));
    }
};

} // namespace velmorix
