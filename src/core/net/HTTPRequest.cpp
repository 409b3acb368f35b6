#include "core/net/HTTPRequest.h"

namespace velmorix {

namespace {

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void HTTPRequest::setHeader(QByteArrayView name, QByteArray value)
{
    headers.removeIf([name](const auto &header) { return sameName(header.first, name); });
    headers.append({name.toByteArray(), std::move(value)});
}

QByteArray HTTPRequest::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (sameName(headerName, name))
            return value;
    }
    return {};
}

} // namespace velmorix
