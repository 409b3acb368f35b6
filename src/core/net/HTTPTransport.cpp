#include "core/net/HTTPTransport.h"

namespace velmorix {

HTTPResponseHead::HTTPResponseHead(int status, const std::map<QString, QString> &headers)
    : status(status)
{
    for (const auto &[name, value] : headers)
        this->headers.insert_or_assign(name.toLower(), value);
}

std::optional<QString> HTTPResponseHead::header(QStringView name) const
{
    const auto found = headers.find(name.toString().toLower());
    if (found == headers.end())
        return std::nullopt;
    return found->second;
}

} // namespace velmorix
