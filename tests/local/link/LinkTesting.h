#pragma once

#include "core/auth/DeviceKey.h"
#include "core/crypto/Base64URL.h"
#include "core/json/JSONValue.h"
#include "core/net/AccessTokenError.h"
#include "core/net/AccessTokenProviding.h"
#include "local/link/ServerKey.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <stdexcept>

namespace velmorix::local::testing {

// The server's side of an access decision: a signing key and the compact ES256 token it issues.
struct DecisionSigner
{
    DeviceKey key = DeviceKey::makeSoftware();
    QString kid = QStringLiteral("kid-1");

    ServerKey serverKey() const { return {kid, key.publicKeyBase64URL()}; }

    QString token(const JSONValue &header, const JSONValue &payload) const
    {
        const QString signedPart = base64URLEncodedString(header.encode()) + u'.' +
                                   base64URLEncodedString(payload.encode());
        return signedPart + u'.' + key.sign(signedPart);
    }
};

// Tokens handed out in turn: each refresh moves to the next; past the end it is signed out.
// Counts what was asked of it.
class TokenSequence final : public AccessTokenProviding
{
public:
    explicit TokenSequence(QStringList tokens) : m_tokens(std::move(tokens)) {}

    // Every request fails with an error that is not "signed out".
    bool unavailable = false;
    int asked = 0;
    int refreshed = 0;
    QStringList refusedTokens;

    QCoro::Task<QString> accessToken(std::stop_token) override
    {
        ++asked;
        co_return current();
    }
    QCoro::Task<QString> refreshAccessToken(QString rejected, std::stop_token) override
    {
        ++refreshed;
        refusedTokens.append(rejected);
        if (!m_tokens.isEmpty())
            m_tokens.removeFirst();
        co_return current();
    }

private:
    QString current() const
    {
        if (unavailable)
            throw std::runtime_error("no token now");
        if (m_tokens.isEmpty())
            throw AccessTokenError();
        return m_tokens.first();
    }

    QStringList m_tokens;
};

} // namespace velmorix::local::testing
