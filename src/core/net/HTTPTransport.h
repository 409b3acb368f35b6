#pragma once

#include "core/async/AsyncStream.h"
#include "core/net/HTTPRequest.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <stop_token>
#include <variant>

namespace velmorix {

// Status and headers of an HTTP reply.
struct HTTPResponseHead
{
    int status = 0;
    // Names lower-cased.
    std::map<QString, QString> headers;

    HTTPResponseHead() = default;
    // Lower-cases the names; of names that differ only in case, the later one in the map's
    // order wins.
    HTTPResponseHead(int status, const std::map<QString, QString> &headers);

    // 200 to 299 inclusive.
    bool isSuccess() const { return status >= 200 && status <= 299; }
    // Looked up case-insensitively.
    std::optional<QString> header(QStringView name) const;

    friend bool operator==(const HTTPResponseHead &, const HTTPResponseHead &) = default;
};

// What a streamed exchange yields: exactly one head, then body chunks as they arrive.
struct HTTPStreamPart
{
    std::variant<HTTPResponseHead, QByteArray> value;

    static HTTPStreamPart head(HTTPResponseHead head) { return {std::move(head)}; }
    static HTTPStreamPart body(QByteArray chunk) { return {std::move(chunk)}; }

    const HTTPResponseHead *headValue() const { return std::get_if<HTTPResponseHead>(&value); }
    const QByteArray *bodyValue() const { return std::get_if<QByteArray>(&value); }

    friend bool operator==(const HTTPStreamPart &, const HTTPStreamPart &) = default;
};

// A whole reply: any status counts as a completed exchange at this layer.
struct HTTPResponse
{
    HTTPResponseHead head;
    QByteArray body;

    friend bool operator==(const HTTPResponse &, const HTTPResponse &) = default;
};

// The one way HTTP requests leave the program. It adds nothing to a request, judges no status,
// follows no redirect (a 3xx is the reply), keeps no cookies, cache or credentials, and never
// retries. Failures are TransportError; stop requested by the caller is CancellationError.
class HTTPTransport
{
public:
    virtual ~HTTPTransport() = default;

    // The whole reply, read to its end.
    virtual QCoro::Task<HTTPResponse> send(HTTPRequest request, std::stop_token stop) = 0;
    // The head, then each body chunk as it arrives; ends after the body, or fails with the
    // error that broke the exchange (before any head when there was no reply at all). Dropping
    // the stream, or cancelling its next(), aborts the exchange.
    virtual AsyncStream<HTTPStreamPart> stream(HTTPRequest request) = 0;
};

} // namespace velmorix
