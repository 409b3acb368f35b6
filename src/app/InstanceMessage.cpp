#include "app/InstanceMessage.h"

#include "core/json/JSONValue.h"

using namespace Qt::StringLiterals;

namespace velmorix::app {

QByteArray InstanceMessage::encode() const
{
    JSONValue::Array strings;
    strings.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString &argument : arguments)
        strings.emplace_back(argument);
    return JSONValue::object({{u"kind", kind}, {u"arguments", std::move(strings)}}).encode();
}

std::optional<InstanceMessage> InstanceMessage::decode(QByteArrayView bytes)
{
    JSONValue value;
    try {
        value = JSONValue::parseData(bytes);
    } catch (const JSONValue::Failure &) {
        return std::nullopt;
    }
    const std::optional<QString> kind = value[u"kind"].stringValue();
    const JSONValue::Array *list = value[u"arguments"].arrayValue();
    if (!kind || kind->isEmpty() || list == nullptr)
        return std::nullopt;
    InstanceMessage message{*kind, {}};
    message.arguments.reserve(static_cast<qsizetype>(list->size()));
    for (const JSONValue &element : *list) {
        std::optional<QString> text = element.stringValue();
        if (!text)
            return std::nullopt;
        message.arguments.append(std::move(*text));
    }
    return message;
}

} // namespace velmorix::app
