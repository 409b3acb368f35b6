#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace velmorix {

// The signed-in session as it outlives the process.
struct AuthSession
{
    QString accessToken;
    QDateTime accessTokenExpiresAt;
    QDateTime accessTokenIssuedAt;
    QString refreshToken;
    QString sessionID;
    // The server's identifier of this device, once one is bound.
    std::optional<QString> deviceID;

    // Compact JSON, keys as the field names; instants as seconds (with fraction) since
    // 2001-01-01 00:00:00 UTC; "deviceID" left out when absent.
    QByteArray encode() const;
    // None when the bytes are no JSON object, a required key is missing or of another kind.
    static std::optional<AuthSession> decode(QByteArrayView bytes);

    friend bool operator==(const AuthSession &, const AuthSession &) = default;
};

} // namespace velmorix
