#pragma once

#include "local/link/ServerKey.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace velmorix::local {

struct ActionCall;

// Checks the server-signed access decision a call carries: an ES256 token naming this device,
// the call, its action and workspace and the digest of the exact argument text, valid within a
// margin of 30 s. Pure: usable from any thread.
class AccessDecisionVerifier
{
public:
    // How far the server's and this computer's clocks may differ.
    static constexpr double clockMargin = 30.0;

    AccessDecisionVerifier(ServerKey serverKey, QString deviceID)
        : m_serverKey(std::move(serverKey)), m_deviceID(std::move(deviceID))
    {}

    // Gives the decision's expiry ("exp") when it holds; throws AccessDecisionFailure with the
    // first reason that fails otherwise.
    QDateTime verify(const ActionCall &call, const QDateTime &now) const;

    // SHA-256 of the text's UTF-8 bytes in base64url without fill.
    static QString argumentsDigest(const QString &args);

private:
    ServerKey m_serverKey;
    QString m_deviceID;
};

} // namespace velmorix::local
