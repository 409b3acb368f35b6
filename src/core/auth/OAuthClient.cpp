#include "core/auth/OAuthClient.h"

#include "core/async/CancellationError.h"
#include "core/auth/PKCE.h"
#include "core/auth/SignInError.h"
#include "core/json/JSONValue.h"
#include "core/net/ConnectionFailure.h"
#include "core/net/HTTPTransport.h"
#include "core/net/ServerError.h"
#include "core/net/TransportError.h"

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// The first value of a query item by its exact name; an item without a value or with an empty
// one counts as absent. "+" stays "+": only percent escapes are decoded.
std::optional<QString> queryValue(const QUrl &url, QStringView name)
{
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        if (QUrl::fromPercentEncoding(equals < 0 ? item : item.first(equals)) != name)
            continue;
        if (equals < 0)
            return std::nullopt;
        const QString value = QUrl::fromPercentEncoding(item.sliced(equals + 1));
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// A token that is not blank, kept exactly as received.
QString requiredText(const JSONValue &response, QStringView name)
{
    const JSONValue *member = response.find(name);
    std::optional<QString> text = member ? member->nonEmptyString() : std::nullopt;
    if (!text)
        throw SignInError(SignInError::Case::InvalidResponse);
    return *std::move(text);
}

} // namespace

OAuthClient::OAuthClient(ServerAddress server, std::shared_ptr<HTTPTransport> transport)
    : m_server(std::move(server)), m_transport(std::move(transport))
{}

AuthorizationRequest OAuthClient::authorizationRequest(PKCE pkce, QString state) const
{
    const QUrl url =
        m_server.url(authorizePath, {
                                        {u"response_type"_s, u"code"_s},
                                        {u"client_id"_s, clientID.toString()},
                                        {u"redirect_uri"_s, redirectURI.toString()},
                                        {u"state"_s, state},
                                        {u"code_challenge"_s, pkce.challenge},
                                        {u"code_challenge_method"_s, PKCE::method.toString()},
                                    });
    return AuthorizationRequest{url, std::move(state), std::move(pkce)};
}

QString OAuthClient::callbackCode(const QUrl &callback, QStringView expectedState)
{
    if (!callback.isValid())
        throw SignInError(SignInError::Case::InvalidCallback);
    if (callback.scheme().toLower() != callbackScheme || callback.host().toLower() != u"oauth" ||
        callback.path(QUrl::FullyDecoded) != u"/callback")
        throw SignInError(SignInError::Case::InvalidCallback);
    // The state first: an answer that belongs to another sign-in is refused whatever it says.
    const std::optional<QString> state = queryValue(callback, u"state");
    if (!state || *state != expectedState)
        throw SignInError(SignInError::Case::StateMismatch);
    if (std::optional<QString> error = queryValue(callback, u"error"))
        throw SignInError::denied(*std::move(error), queryValue(callback, u"error_description"));
    if (std::optional<QString> code = queryValue(callback, u"code"))
        return *std::move(code);
    throw SignInError(SignInError::Case::MissingCode);
}

QCoro::Task<TokenGrant> OAuthClient::exchangeCode(QString code, QString verifier,
                                                  std::stop_token stop) const
{
    return requestToken(m_transport, m_server.url(tokenPath),
                        {
                            {u"grant_type"_s, u"authorization_code"_s},
                            {u"code"_s, std::move(code)},
                            {u"redirect_uri"_s, redirectURI.toString()},
                            {u"client_id"_s, clientID.toString()},
                            {u"code_verifier"_s, std::move(verifier)},
                        },
                        std::move(stop));
}

QCoro::Task<TokenGrant> OAuthClient::refresh(QString refreshToken, std::optional<DeviceProof> proof,
                                             std::stop_token stop) const
{
    FormPairs pairs{
        {u"grant_type"_s, u"refresh_token"_s},
        {u"refresh_token"_s, std::move(refreshToken)},
        {u"client_id"_s, clientID.toString()},
    };
    if (proof) {
        pairs.emplace_back(u"device_id"_s, proof->deviceID);
        pairs.emplace_back(u"device_ts"_s, QString::number(proof->timestamp));
        pairs.emplace_back(u"device_signature"_s, proof->signature);
    }
    return requestToken(m_transport, m_server.url(tokenPath), std::move(pairs), std::move(stop));
}

QCoro::Task<> OAuthClient::revoke(QString refreshToken, std::stop_token stop) const
{
    FormPairs pairs{{u"token"_s, std::move(refreshToken)}, {u"client_id"_s, clientID.toString()}};
    co_await postForm(m_transport, m_server.url(revokePath), std::move(pairs), std::move(stop));
}

QString OAuthClient::makeState()
{
    return PKCE::generateVerifier();
}

QByteArray OAuthClient::formEncode(const FormPairs &pairs)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto append = [](QByteArray &out, const QString &text) {
        for (const char byte : text.toUtf8()) {
            const auto c = static_cast<unsigned char>(byte);
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                    c == '~';
            if (unreserved) {
                out.append(byte);
            } else {
                out.append('%');
                out.append(hex[c >> 4]);
                out.append(hex[c & 0x0f]);
            }
        }
    };
    QByteArray body;
    for (const auto &[name, value] : pairs) {
        if (!body.isEmpty())
            body.append('&');
        append(body, name);
        body.append('=');
        append(body, value);
    }
    return body;
}

TokenGrant OAuthClient::readTokenResponse(QByteArrayView body)
{
    JSONValue response;
    try {
        response = JSONValue::parseData(body);
    } catch (const JSONValue::Failure &) {
        throw SignInError(SignInError::Case::InvalidResponse);
    }
    if (response.objectValue() == nullptr)
        throw SignInError(SignInError::Case::InvalidResponse);
    TokenGrant grant;
    grant.accessToken = requiredText(response, u"access_token");
    grant.refreshToken = requiredText(response, u"refresh_token");
    grant.sessionID = requiredText(response, u"session_id");
    const JSONValue *expiresIn = response.find(u"expires_in");
    const std::optional<std::int64_t> seconds =
        expiresIn ? expiresIn->intValue() : std::optional<std::int64_t>();
    if (!seconds || *seconds < 1)
        throw SignInError(SignInError::Case::InvalidResponse);
    grant.expiresIn = *seconds;
    const JSONValue *tokenType = response.find(u"token_type");
    const std::optional<QString> type = tokenType ? tokenType->stringValue() : std::nullopt;
    if (!type || type->toLower() != u"bearer")
        throw SignInError(SignInError::Case::InvalidResponse);
    return grant;
}

QCoro::Task<QByteArray> OAuthClient::postForm(std::shared_ptr<HTTPTransport> transport, QUrl url,
                                              FormPairs pairs, std::stop_token stop)
{
    HTTPRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "application/json"}};
    request.body = formEncode(pairs);
    request.timeout = HTTPRequest::defaultTimeout;
    HTTPResponse response;
    try {
        response = co_await transport->send(std::move(request), std::move(stop));
    } catch (const TransportError &error) {
        if (isCancelledTransfer(error))
            throw CancellationError();
        throw SignInError::connection(connectionFailure(error));
    }
    if (!response.head.isSuccess()) {
        const ServerError refusal = ServerError::fromReply(response.head.status, response.body);
        throw SignInError::rejected(
            refusal.code.value_or(u"http_"_s + QString::number(response.head.status)),
            refusal.message);
    }
    co_return response.body;
}

QCoro::Task<TokenGrant> OAuthClient::requestToken(std::shared_ptr<HTTPTransport> transport,
                                                  QUrl url, FormPairs pairs, std::stop_token stop)
{
    const QByteArray body =
        co_await postForm(std::move(transport), std::move(url), std::move(pairs), std::move(stop));
    co_return readTokenResponse(body);
}

} // namespace velmorix
