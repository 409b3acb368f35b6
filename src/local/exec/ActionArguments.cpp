#include "local/exec/ActionArguments.h"

#include "local/support/ActionError.h"

namespace velmorix::local::ActionArguments {

using namespace Qt::StringLiterals;

namespace {

const JSONValue *present(const JSONValue &arguments, const QString &name)
{
    const JSONValue *member = arguments.find(name);
    return member == nullptr || member->isNull() ? nullptr : member;
}

ActionError notAString(const QString &name)
{
    return {ActionError::Code::Unsupported, u"Поле «"_s + name + u"» должно быть строкой."_s};
}

} // namespace

QString requiredString(const JSONValue &arguments, const QString &name)
{
    const JSONValue *member = present(arguments, name);
    if (member == nullptr)
        throw ActionError(ActionError::Code::Unsupported,
                          u"В вызове нет обязательного поля «"_s + name + u"»."_s);
    const auto text = member->stringValue();
    if (!text)
        throw notAString(name);
    return *text;
}

std::optional<QString> optionalString(const JSONValue &arguments, const QString &name)
{
    const JSONValue *member = present(arguments, name);
    if (member == nullptr)
        return std::nullopt;
    const auto text = member->stringValue();
    if (!text)
        throw notAString(name);
    return text;
}

std::optional<std::int64_t> optionalInteger(const JSONValue &arguments, const QString &name)
{
    const JSONValue *member = present(arguments, name);
    if (member == nullptr)
        return std::nullopt;
    const auto number = member->intValue();
    if (!number)
        throw ActionError(ActionError::Code::Unsupported,
                          u"Поле «"_s + name + u"» должно быть целым числом."_s);
    return number;
}

} // namespace velmorix::local::ActionArguments
