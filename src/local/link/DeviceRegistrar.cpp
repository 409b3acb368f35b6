#include "local/link/DeviceRegistrar.h"

#include "core/async/CancellationError.h"
#include "core/json/JSONValue.h"
#include "core/net/AccessTokenError.h"
#include "core/net/AccessTokenProviding.h"
#include "core/net/HTTPTransport.h"
#include "local/link/RegistrationFailure.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Case = RegistrationFailure::Case;

JSONValue requestBody(const DeviceDescription &description, const QString &publicKey)
{
    JSONValue::Array words;
    for (const QString &capability : description.capabilities)
        words.emplace_back(capability);
    return JSONValue::object(
        {{u"kind", u"computer"},
         {u"platform", u"linux"},
         {u"name", description.name},
         {u"model", description.model},
         {u"os_version", description.osVersion},
         {u"app_version", description.appVersion},
         {u"protocol_version", DeviceRecord::Registration::currentProtocolVersion},
         {u"public_key", publicKey},
         {u"capabilities", JSONValue(std::move(words))}});
}

// The token, or the failure registration reports for it.
QCoro::Task<QString> tokenFrom(QCoro::Task<QString> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const CancellationError &) {
        throw;
    } catch (const AccessTokenError &) {
        throw RegistrationFailure(Case::SignedOut);
    } catch (const std::exception &) {
        throw RegistrationFailure(Case::Unreachable);
    }
}

QCoro::Task<HTTPResponse> sendWithToken(std::shared_ptr<HTTPTransport> http, HTTPRequest request,
                                        QString token, std::stop_token stop)
{
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    try {
        co_return co_await http->send(std::move(request), stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        throwIfStopped(stop);
        throw RegistrationFailure(Case::Unreachable);
    }
}

QCoro::Task<DeviceRecord> registerWith(ServerAddress server, std::shared_ptr<HTTPTransport> http,
                                       std::shared_ptr<AccessTokenProviding> tokens,
                                       DeviceDescription description, QString publicKey,
                                       std::stop_token stop)
{
    HTTPRequest request;
    request.method = "POST";
    request.url = server.url(u"/api/v1/devices");
    request.timeout = DeviceRegistrar::requestTimeout;
    request.setHeader("Content-Type", "application/json");
    request.body = requestBody(description, publicKey).encode();

    QString token = co_await tokenFrom(tokens->accessToken(stop));
    HTTPResponse response = co_await sendWithToken(http, request, token, stop);
    if (response.head.status == 401) {
        token = co_await tokenFrom(tokens->refreshAccessToken(token, stop));
        response = co_await sendWithToken(http, request, token, stop);
    }
    switch (response.head.status) {
    case 200:
    case 201:
        break;
    case 401:
        throw RegistrationFailure(Case::SignedOut);
    case 403:
        throw RegistrationFailure(Case::Forbidden);
    case 426:
        throw RegistrationFailure(Case::UpdateRequired);
    default:
        throw RegistrationFailure(Case::Rejected, response.head.status);
    }

    JSONValue reply;
    try {
        reply = JSONValue::parseData(response.body);
    } catch (const JSONValue::Failure &) {
        throw RegistrationFailure(Case::MalformedResponse);
    }
    const DeviceRecord::Registration registration{
        server.originText(), publicKey, description,
        DeviceRecord::Registration::currentProtocolVersion};
    std::optional<DeviceRecord> record = DeviceRecord::fromReply(reply, registration);
    if (!record)
        throw RegistrationFailure(Case::MalformedResponse);
    co_return DeviceRecord(*record);
}

} // namespace

DeviceRegistrar::DeviceRegistrar(ServerAddress server, std::shared_ptr<HTTPTransport> http,
                                 std::shared_ptr<AccessTokenProviding> tokens)
    : m_server(std::move(server)), m_http(std::move(http)), m_tokens(std::move(tokens))
{}

QCoro::Task<DeviceRecord> DeviceRegistrar::registerDevice(DeviceDescription description,
                                                          QString publicKey,
                                                          std::stop_token stop) const
{
    return registerWith(m_server, m_http, m_tokens, std::move(description), std::move(publicKey),
                        std::move(stop));
}

} // namespace velmorix::local
