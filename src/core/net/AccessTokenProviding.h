#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>

namespace velmorix {

// Where the API client and other token users get the user's bearer token. Throws
// AccessTokenError when nobody is signed in; refreshes are serialised by the provider.
class AccessTokenProviding
{
public:
    virtual ~AccessTokenProviding() = default;

    // A valid access token.
    virtual QCoro::Task<QString> accessToken(std::stop_token stop) = 0;
    // A token to try after the server refused `rejected`; the same text when there is nothing
    // newer.
    virtual QCoro::Task<QString> refreshAccessToken(QString rejected, std::stop_token stop) = 0;
};

} // namespace velmorix
