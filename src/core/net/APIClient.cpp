#include "core/net/APIClient.h"

#include "core/async/CancellationError.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "core/net/AccessTokenProviding.h"
#include "core/net/ConnectionFailure.h"
#include "core/net/ServerSentEventParser.h"
#include "core/net/TransportError.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

constexpr QByteArrayView jsonAccept = "application/json";
constexpr QByteArrayView eventStreamAccept = "text/event-stream";

// Names and file names cannot close their quotes or start a header of their own.
QByteArray escapedName(const QString &name)
{
    QByteArray out = name.toUtf8();
    out.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    return out;
}

// A request's own time-out replaces the default whatever its value, as Foundation's
// timeoutInterval does: the exchange times out once its idle time reaches the interval, so zero
// or less (and NaN, which is no time at all) times it out at once. Rounded up to whole
// milliseconds, so a short time-out never becomes zero; past the longest the transport keeps, it
// waits that long.
std::chrono::milliseconds idleLimit(std::chrono::duration<double> timeout)
{
    const double milliseconds = std::ceil(timeout.count() * 1000.0);
    if (!(milliseconds > 0))
        return std::chrono::milliseconds::zero();
    if (milliseconds >= static_cast<double>(HTTPRequest::longestTimeout.count()))
        return HTTPRequest::longestTimeout;
    return std::chrono::milliseconds(static_cast<qint64>(milliseconds));
}

// Every error leaving a call goes through mapError; the coroutines rethrow its result.
[[noreturn]] void rethrowMapped()
{
    std::rethrow_exception(APIClient::mapError(std::current_exception()));
}

// Runs an exchange with the current token and, when the server answers 401, once more with a
// renewed one; a provider that hands back the same token has nothing better, so that 401 stands.
// `exchange(token)` gives the reply's head and the body a refusal's message is read from; any
// refusal left at the end is thrown with it.
template <typename Exchange>
QCoro::Task<HTTPResponse> withRenewal(APIClient client, Exchange exchange, std::stop_token stop)
{
    const QString token = co_await client.tokens()->accessToken(stop);
    HTTPResponse response = co_await exchange(token);
    if (response.head.status == 401) {
        const QString renewed = co_await client.tokens()->refreshAccessToken(token, stop);
        if (renewed == token)
            throw APIError::server(ServerError::fromReply(401, response.body));
        response = co_await exchange(renewed);
    }
    if (!response.head.isSuccess())
        throw APIError::server(ServerError::fromReply(response.head.status, response.body));
    co_return response;
}

QCoro::Task<HTTPResponse> performRaw(APIClient client, APIRequest request, std::stop_token stop)
{
    try {
        co_return co_await withRenewal(
            client,
            [&](const QString &token) {
                return client.transport()->send(client.makeURLRequest(request, token, jsonAccept),
                                                stop);
            },
            stop);
    } catch (...) {
        rethrowMapped();
    }
}

QCoro::Task<JSONValue> performJSON(APIClient client, APIRequest request, std::stop_token stop)
{
    const HTTPResponse response = co_await client.sendRaw(std::move(request), std::move(stop));
    if (response.body.isEmpty())
        co_return JSONValue();
    try {
        co_return JSONValue::parseData(response.body);
    } catch (const JSONValue::Failure &) {
        throw APIError::malformedResponse();
    }
}

// One attempt at the stream: events are handed on while the reply succeeds; a refusal's body is
// kept, up to the cap, for its message.
QCoro::Task<HTTPResponse> streamAttempt(APIClient client, APIRequest request, QString token,
                                        StreamWriter<ServerSentEvent> writer, std::stop_token stop)
{
    AsyncStream<HTTPStreamPart> parts =
        client.transport()->stream(client.makeURLRequest(request, token, eventStreamAccept));
    std::optional<HTTPResponseHead> head;
    QByteArray errorBody;
    ServerSentEventParser parser;
    std::vector<ServerSentEvent> events;
    while (std::optional<HTTPStreamPart> part = co_await parts.next(stop)) {
        if (const HTTPResponseHead *partHead = part->headValue()) {
            head = *partHead;
            continue;
        }
        const QByteArray &chunk = *part->bodyValue();
        if (head && head->isSuccess()) {
            events.clear();
            try {
                parser.feed(chunk, events);
            } catch (const ServerSentEventParser::Overflow &) {
                throw APIError::malformedResponse();
            }
            for (ServerSentEvent &event : events)
                writer.yield(std::move(event));
            continue;
        }
        // A refusal's body is only read for its message: kept up to the cap, exactly.
        const qsizetype room = APIClient::errorBodyCap - errorBody.size();
        if (room > 0)
            errorBody.append(QByteArrayView(chunk).first(std::min(room, chunk.size())));
    }
    throwIfStopped(stop);
    if (!head)
        throw TransportError(QNetworkReply::ProtocolFailure, u"no response head"_s);
    co_return HTTPResponse{std::move(*head), std::move(errorBody)};
}

QCoro::Task<> runEvents(APIClient client, APIRequest request, StreamWriter<ServerSentEvent> writer,
                        std::stop_token stop)
{
    try {
        co_await withRenewal(
            client,
            [&](const QString &token) {
                return streamAttempt(client, request, token, writer, stop);
            },
            stop);
    } catch (...) {
        rethrowMapped();
    }
}

} // namespace

APIClient::APIClient(ServerAddress server, std::shared_ptr<AccessTokenProviding> tokens,
                     std::shared_ptr<HTTPTransport> transport)
    : m_server(std::move(server)), m_tokens(std::move(tokens)), m_transport(std::move(transport))
{}

QCoro::Task<JSONValue> APIClient::send(APIRequest request, std::stop_token stop) const
{
    return performJSON(*this, std::move(request), std::move(stop));
}

QCoro::Task<HTTPResponse> APIClient::sendRaw(APIRequest request, std::stop_token stop) const
{
    return performRaw(*this, std::move(request), std::move(stop));
}

QCoro::Task<JSONValue> APIClient::upload(QString path, std::vector<QueryItem> query,
                                         MultipartFile file, std::map<QString, QString> fields,
                                         std::stop_token stop) const
{
    const QByteArray boundary =
        "velmorix-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    APIRequest request(
        APIRequest::Method::Post, std::move(path), std::move(query),
        APIRequest::Body{multipartBody(file, fields, boundary),
                         u"multipart/form-data; boundary="_s + QString::fromLatin1(boundary)});
    return send(std::move(request), std::move(stop));
}

AsyncStream<ServerSentEvent> APIClient::events(APIRequest request) const
{
    return AsyncStream<ServerSentEvent>::start(
        [client = *this, request = std::move(request)](StreamWriter<ServerSentEvent> writer,
                                                       std::stop_token stop) {
            return runEvents(client, request, std::move(writer), std::move(stop));
        });
}

HTTPRequest APIClient::makeURLRequest(const APIRequest &request, const QString &token,
                                      QByteArrayView accept) const
{
    HTTPRequest out;
    out.url = m_server.url(request.path, request.query);
    out.method = wireText(request.method);
    out.setHeader("Authorization", "Bearer " + token.toUtf8());
    out.setHeader("Accept", accept.toByteArray());
    if (request.body) {
        out.body = request.body->data;
        out.setHeader("Content-Type", request.body->contentType.toUtf8());
    }
    if (request.timeout)
        out.timeout = idleLimit(*request.timeout);
    return out;
}

QByteArray APIClient::multipartBody(const MultipartFile &file,
                                    const std::map<QString, QString> &fields,
                                    QByteArrayView boundary)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        body.append("--").append(boundary).append("\r\n");
        body.append("Content-Disposition: form-data; name=\"")
            .append(escapedName(name))
            .append("\"\r\n\r\n");
        body.append(value.toUtf8()).append("\r\n");
    }
    QByteArray contentType = file.contentType.toUtf8();
    contentType.replace("\r", "").replace("\n", "");
    body.append("--").append(boundary).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"")
        .append(escapedName(file.fieldName))
        .append("\"; filename=\"")
        .append(escapedName(file.fileName))
        .append("\"\r\n");
    body.append("Content-Type: ").append(contentType).append("\r\n\r\n");
    body.append(file.data);
    body.append("\r\n--").append(boundary).append("--\r\n");
    return body;
}

std::exception_ptr APIClient::mapError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &) {
        return error;
    } catch (const AccessTokenError &) {
        return error;
    } catch (const CancellationError &) {
        return error;
    } catch (const TransportError &transport) {
        if (isCancelledTransfer(transport))
            return std::make_exception_ptr(CancellationError());
        return std::make_exception_ptr(APIError::connection(connectionFailure(transport)));
    } catch (...) {
        return error;
    }
}

} // namespace velmorix
