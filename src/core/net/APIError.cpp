#include "core/net/APIError.h"

using namespace Qt::StringLiterals;

namespace velmorix {

std::optional<ConnectionFailure> APIError::connectionFailure() const
{
    if (const ConnectionFailure *failure = std::get_if<ConnectionFailure>(&m_value))
        return *failure;
    return std::nullopt;
}

QString APIError::errorDescription() const
{
    if (const ServerError *server = serverError())
        return server->message;
    if (const std::optional<ConnectionFailure> failure = connectionFailure())
        return connectionFailureMessage(*failure);
    return u"Сервер прислал ответ, который не удалось прочитать."_s;
}

} // namespace velmorix
