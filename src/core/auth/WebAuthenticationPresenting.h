#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <stop_token>

namespace velmorix {

// The browser side of sign-in: open the authorization address, wait until the browser is sent
// to an address with the client's custom scheme, and give that address back, query included.
// Fails with SignInError (Cancelled, Presentation), or CancellationError once `stop` is
// requested.
class WebAuthenticationPresenting
{
public:
    virtual ~WebAuthenticationPresenting() = default;

    virtual QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme,
                                           std::stop_token stop) = 0;
};

} // namespace velmorix
