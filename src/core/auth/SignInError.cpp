#include "core/auth/SignInError.h"

using namespace Qt::StringLiterals;

namespace velmorix {

SignInError SignInError::denied(QString code, std::optional<QString> description)
{
    SignInError error(Case::Denied);
    error.code = std::move(code);
    error.description = std::move(description);
    return error;
}

SignInError SignInError::rejected(QString code, std::optional<QString> description)
{
    SignInError error(Case::Rejected);
    error.code = std::move(code);
    error.description = std::move(description);
    return error;
}

SignInError SignInError::connection(ConnectionFailure failure)
{
    SignInError error(Case::Connection);
    error.failure = failure;
    return error;
}

QString SignInError::errorDescription() const
{
    switch (kind) {
    case Case::Denied:
    case Case::Rejected:
        if (kind == Case::Denied && code == u"access_denied")
            return u"В доступе отказано."_s;
        if (kind == Case::Rejected && code == u"invalid_grant")
            return u"Вход истёк. Войдите заново."_s;
        if (description)
            return *description;
        return u"Сервер отклонил вход ("_s + code + u")."_s;
    case Case::Connection:
        return connectionFailureMessage(failure);
    case Case::Cancelled:
        return u"Вход отменён."_s;
    case Case::InvalidCallback:
    case Case::MissingCode:
        return u"Сервер вернул неожиданный ответ. Попробуйте войти ещё раз."_s;
    case Case::StateMismatch:
        return u"Ответ не относится к этому входу. Попробуйте войти ещё раз."_s;
    case Case::InvalidResponse:
        return u"Сервер прислал ответ, который не удалось прочитать."_s;
    case Case::AlreadyInProgress:
        return u"Вход уже выполняется."_s;
    case Case::Storage:
        return u"Не удалось сохранить вход в связке ключей."_s;
    case Case::Presentation:
        return u"Не удалось открыть окно входа."_s;
    }
    return u"Не удалось открыть окно входа."_s;
}

bool operator==(const SignInError &a, const SignInError &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case SignInError::Case::Denied:
    case SignInError::Case::Rejected:
        return a.code == b.code && a.description == b.description;
    case SignInError::Case::Connection:
        return a.failure == b.failure;
    default:
        return true;
    }
}

} // namespace velmorix
