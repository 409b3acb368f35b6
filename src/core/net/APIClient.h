#pragma once

#include "core/async/AsyncStream.h"
#include "core/json/JSONValue.h"
#include "core/net/APIRequest.h"
#include "core/net/HTTPTransport.h"
#include "core/net/MultipartFile.h"
#include "core/net/ServerAddress.h"
#include "core/net/ServerSentEvent.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>
#include <map>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmorix {

class AccessTokenProviding;

// The one client of the server's HTTP JSON interface. A value: copies share the token provider
// and the transport, and it keeps nothing between calls. Every call puts the bearer token on the
// request, renews it once on a 401, and fails only with APIError, AccessTokenError or
// CancellationError.
class APIClient
{
public:
    // Refusal bodies of event streams are kept up to this size (plus one chunk).
    static constexpr qsizetype errorBodyCap = 1'048'576;

    APIClient(ServerAddress server, std::shared_ptr<AccessTokenProviding> tokens,
              std::shared_ptr<HTTPTransport> transport);

    const ServerAddress &server() const { return m_server; }
    const std::shared_ptr<AccessTokenProviding> &tokens() const { return m_tokens; }
    const std::shared_ptr<HTTPTransport> &transport() const { return m_transport; }

    // The reply body as JSON: null for an empty body, malformedResponse when it is not JSON.
    QCoro::Task<JSONValue> send(APIRequest request, std::stop_token stop) const;
    // Head and raw body of a successful reply: file contents, thumbnails, audio, exports.
    QCoro::Task<HTTPResponse> sendRaw(APIRequest request, std::stop_token stop) const;
    // Posts one file and string form fields as multipart/form-data; the reply as JSON.
    QCoro::Task<JSONValue> upload(QString path, std::vector<QueryItem> query, MultipartFile file,
                                  std::map<QString, QString> fields, std::stop_token stop) const;
    // A server-sent event stream; the exchange starts at once. Each event is handed on as soon
    // as the chunk that completes it arrives; dropping the stream aborts the exchange. An
    // oversized line or event ends it with APIError::malformedResponse.
    AsyncStream<ServerSentEvent> events(APIRequest request) const;

    // The request on the wire: URL, method, "Authorization: Bearer <token>", "Accept", body
    // and time-out.
    HTTPRequest makeURLRequest(const APIRequest &request, const QString &token,
                               QByteArrayView accept) const;
    // Fields sorted by name, then the file part, then the closing boundary.
    static QByteArray multipartBody(const MultipartFile &file,
                                    const std::map<QString, QString> &fields,
                                    QByteArrayView boundary);
    // What every error leaving a call becomes: transport failures turn into
    // APIError::connection, an aborted transfer into CancellationError, the rest pass.
    static std::exception_ptr mapError(std::exception_ptr error);

private:
    ServerAddress m_server;
    std::shared_ptr<AccessTokenProviding> m_tokens;
    std::shared_ptr<HTTPTransport> m_transport;
};

} // namespace velmorix
