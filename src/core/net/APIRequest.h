#pragma once

#include "core/json/JSONValue.h"
#include "core/net/ServerAddress.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <chrono>
#include <optional>
#include <vector>

namespace velmorix {

// One call to the server's HTTP interface as a service describes it; the API client turns it into
// the request on the wire.
struct APIRequest
{
    enum class Method { Get, Post, Put, Patch, Delete };

    struct Body
    {
        QByteArray data;
        // Sent as the "Content-Type" header.
        QString contentType;

        friend bool operator==(const Body &, const Body &) = default;
    };

    Method method = Method::Get;
    // Under the server origin, such as "/api/v1/me/access"; a missing leading "/" is added.
    QString path;
    // Empty means no query at all.
    std::vector<QueryItem> query;
    // None means no body and no "Content-Type" header.
    std::optional<Body> body;
    // None means the default of 60 seconds without any data moving.
    std::optional<std::chrono::duration<double>> timeout;

    APIRequest() = default;
    APIRequest(Method method, QString path, std::vector<QueryItem> query = {});
    APIRequest(Method method, QString path, std::vector<QueryItem> query, std::optional<Body> body,
               std::optional<std::chrono::duration<double>> timeout = std::nullopt);

    static APIRequest get(QString path, std::vector<QueryItem> query = {});
    static APIRequest del(QString path, std::vector<QueryItem> query = {});
    // The services' usual form: `value` written by JSONValue's writer as "application/json";
    // none gives no body.
    static APIRequest json(Method method, QString path, std::vector<QueryItem> query,
                           std::optional<JSONValue> value);
    static APIRequest json(Method method, QString path, std::optional<JSONValue> value);

    friend bool operator==(const APIRequest &, const APIRequest &) = default;
};

// "GET", "POST", "PUT", "PATCH", "DELETE".
QByteArray wireText(APIRequest::Method method);
// Exact, case-sensitive; any other text gives none.
std::optional<APIRequest::Method> methodFromWireText(QByteArrayView text);

std::size_t qHash(APIRequest::Method method, std::size_t seed = 0) noexcept;

} // namespace velmorix
