#pragma once

#include "core/auth/AuthorizationRequest.h"
#include "core/auth/DeviceProof.h"
#include "core/auth/TokenGrant.h"
#include "core/net/ServerAddress.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace velmorix {

class HTTPTransport;

// The wire side of sign-in against the server's OAuth endpoints: authorization code with PKCE
// for a public client, refresh grants that carry a device proof, revocation. A value that keeps
// no state: copies share the transport, and its requests may run at the same time.
//
// The requests fail with SignInError (Rejected for a refusal, Connection when the server was not
// reached) or CancellationError once `stop` is requested; other errors pass unchanged.
class OAuthClient
{
public:
    static constexpr QStringView clientID = u"velmorix-desktop";
    static constexpr QStringView redirectURI = u"velmorix://oauth/callback";
    // The custom URL scheme the browser is sent back to.
    static constexpr QStringView callbackScheme = u"velmorix";

    static constexpr QStringView authorizePath = u"/api/v1/oauth/authorize";
    static constexpr QStringView tokenPath = u"/api/v1/oauth/token";
    static constexpr QStringView revokePath = u"/api/v1/oauth/revoke";

    using FormPairs = std::vector<std::pair<QString, QString>>;

    OAuthClient(ServerAddress server, std::shared_ptr<HTTPTransport> transport);

    const ServerAddress &server() const { return m_server; }

    // The browser's authorization address; nothing is sent.
    AuthorizationRequest authorizationRequest(PKCE pkce, QString state) const;
    // The code in the address the browser was sent back to. Throws SignInError: InvalidCallback
    // (not this client's redirect address), StateMismatch (checked before anything else in the
    // query), Denied (the server's error answer) or MissingCode, in that order.
    static QString callbackCode(const QUrl &callback, QStringView expectedState);

    QCoro::Task<TokenGrant> exchangeCode(QString code, QString verifier,
                                         std::stop_token stop) const;
    // The same token and proof give the same form, byte for byte.
    QCoro::Task<TokenGrant> refresh(QString refreshToken, std::optional<DeviceProof> proof,
                                    std::stop_token stop) const;
    // Any success status completes it; the body is not read.
    QCoro::Task<> revoke(QString refreshToken, std::stop_token stop) const;

    // A fresh random state text; throws CryptoError when the random source fails.
    static QString makeState();

    // application/x-www-form-urlencoded with only the unreserved characters left literal: every
    // other UTF-8 byte becomes "%" and two upper-case hexadecimal digits, a space included.
    static QByteArray formEncode(const FormPairs &pairs);
    // The grant in a token response body; throws SignInError InvalidResponse, and nothing of a
    // partial grant is returned.
    static TokenGrant readTokenResponse(QByteArrayView body);

private:
    static QCoro::Task<QByteArray> postForm(std::shared_ptr<HTTPTransport> transport, QUrl url,
                                            FormPairs pairs, std::stop_token stop);
    static QCoro::Task<TokenGrant> requestToken(std::shared_ptr<HTTPTransport> transport, QUrl url,
                                                FormPairs pairs, std::stop_token stop);

    ServerAddress m_server;
    std::shared_ptr<HTTPTransport> m_transport;
};

} // namespace velmorix
