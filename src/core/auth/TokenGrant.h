#pragma once

#include <QtCore/QString>

#include <cstdint>

namespace velmorix {

// What a successful token request yields.
struct TokenGrant
{
    QString accessToken;
    // Seconds of validity, at least 1.
    std::int64_t expiresIn = 0;
    QString refreshToken;
    QString sessionID;

    friend bool operator==(const TokenGrant &, const TokenGrant &) = default;
};

} // namespace velmorix
