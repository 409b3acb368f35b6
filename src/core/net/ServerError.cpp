#include "core/net/ServerError.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// A string with something besides whitespace, unchanged.
std::optional<QString> nonBlankText(const JSONValue *value)
{
    if (value == nullptr)
        return std::nullopt;
    return value->nonEmptyString();
}

std::optional<QString> nonBlankText(const JSONValue &value)
{
    return value.nonEmptyString();
}

} // namespace

ServerError::ServerError(int status, std::optional<QString> code, QString message,
                         std::optional<QString> target, std::optional<JSONValue> body)
    : status(status), code(std::move(code)), message(std::move(message)), target(std::move(target)),
      body(std::move(body))
{}

QString ServerError::statusText(int status)
{
    switch (status) {
    case 401:
        return u"Вход истёк. Войдите заново."_s;
    case 403:
        return u"Нет доступа."_s;
    case 404:
        return u"Не найдено."_s;
    case 408:
    case 504:
        return u"Сервер не ответил вовремя. Повторите попытку."_s;
    case 413:
        return u"Файл слишком большой."_s;
    case 429:
        return u"Слишком много запросов. Повторите попытку чуть позже."_s;
    default:
        break;
    }
    const QString number = QString::number(status);
    if (status >= 500)
        return u"Сервер временно недоступен (код "_s + number + u"). Повторите попытку позже."_s;
    return u"Сервер отклонил запрос (код "_s + number + u")."_s;
}

std::optional<QString> ServerError::scalarText(const JSONValue &value)
{
    if (std::optional<QString> text = value.nonEmptyString())
        return text;
    if (const std::optional<std::int64_t> number = value.intValue())
        return QString::number(*number);
    return std::nullopt;
}

ServerError ServerError::fromReply(int status, QByteArrayView bytes)
{
    ServerError error(status, std::nullopt, statusText(status), std::nullopt, std::nullopt);
    JSONValue parsed;
    try {
        parsed = JSONValue::parseData(bytes);
    } catch (const JSONValue::Failure &) {
        return error;
    }
    error.body = parsed;
    const JSONValue::Object *object = parsed.objectValue();
    if (object == nullptr)
        return error;

    std::optional<QString> candidate;
    const JSONValue &detail = parsed[u"detail"];
    if (const std::optional<QString> text = detail.stringValue()) {
        candidate = *text;
    } else if (const JSONValue::Array *items = detail.arrayValue()) {
        QStringList collected;
        for (const JSONValue &item : *items) {
            std::optional<QString> text = nonBlankText(item);
            if (!text && item.objectValue() != nullptr)
                text = nonBlankText(item.find(u"msg"));
            if (text)
                collected.append(*text);
        }
        if (!collected.isEmpty())
            candidate = collected.join(". "_L1);
    } else if (detail.objectValue() != nullptr) {
        error.code = scalarText(detail[u"code"]);
        candidate = nonBlankText(detail[u"message"]);
        if (!candidate)
            candidate = nonBlankText(detail[u"detail"]);
        error.target = nonBlankText(detail[u"target"]);
    }

    if (!error.code)
        error.code = scalarText(parsed[u"code"]);
    if (!error.target)
        error.target = nonBlankText(parsed[u"target"]);

    const JSONValue &errorMember = parsed[u"error"];
    if (errorMember.objectValue() != nullptr) {
        if (!error.code) {
            error.code = scalarText(errorMember[u"code"]);
            if (!error.code)
                error.code = nonBlankText(errorMember[u"type"]);
        }
        if (!candidate)
            candidate = nonBlankText(errorMember[u"message"]);
    } else if (const std::optional<QString> text = errorMember.stringValue()) {
        if (!error.code)
            error.code = *text;
        if (!candidate)
            candidate = nonBlankText(parsed[u"error_description"]);
    }

    if (!candidate)
        candidate = nonBlankText(parsed[u"message"]);
    if (candidate) {
        const QString trimmed = candidate->trimmed();
        if (!trimmed.isEmpty())
            error.message = trimmed;
    }
    return error;
}

} // namespace velmorix
