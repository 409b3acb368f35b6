#include "core/net/APIRequest.h"

#include <QtCore/QHashFunctions>

using namespace Qt::StringLiterals;

namespace velmorix {

APIRequest::APIRequest(Method method, QString path, std::vector<QueryItem> query)
    : method(method), path(std::move(path)), query(std::move(query))
{}

APIRequest::APIRequest(Method method, QString path, std::vector<QueryItem> query,
                       std::optional<Body> body,
                       std::optional<std::chrono::duration<double>> timeout)
    : method(method), path(std::move(path)), query(std::move(query)), body(std::move(body)),
      timeout(timeout)
{}

APIRequest APIRequest::get(QString path, std::vector<QueryItem> query)
{
    return APIRequest(Method::Get, std::move(path), std::move(query));
}

APIRequest APIRequest::del(QString path, std::vector<QueryItem> query)
{
    return APIRequest(Method::Delete, std::move(path), std::move(query));
}

APIRequest APIRequest::json(Method method, QString path, std::vector<QueryItem> query,
                            std::optional<JSONValue> value)
{
    APIRequest request(method, std::move(path), std::move(query));
    if (value)
        request.body = Body{value->encode(), u"application/json"_s};
    return request;
}

APIRequest APIRequest::json(Method method, QString path, std::optional<JSONValue> value)
{
    return json(method, std::move(path), {}, std::move(value));
}

QByteArray wireText(APIRequest::Method method)
{
    switch (method) {
    case APIRequest::Method::Get:
        return "GET";
    case APIRequest::Method::Post:
        return "POST";
    case APIRequest::Method::Put:
        return "PUT";
    case APIRequest::Method::Patch:
        return "PATCH";
    case APIRequest::Method::Delete:
        break;
    }
    return "DELETE";
}

std::optional<APIRequest::Method> methodFromWireText(QByteArrayView text)
{
    using Method = APIRequest::Method;
    for (const Method method :
         {Method::Get, Method::Post, Method::Put, Method::Patch, Method::Delete}) {
        if (text == wireText(method))
            return method;
    }
    return std::nullopt;
}

std::size_t qHash(APIRequest::Method method, std::size_t seed) noexcept
{
    return qHash(wireText(method), seed);
}

} // namespace velmorix
