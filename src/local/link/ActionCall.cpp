#include "local/link/ActionCall.h"

#include "core/json/JSONValue.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

std::optional<CallActor> lenientActor(const JSONValue &value)
{
    if (value.objectValue() == nullptr)
        return std::nullopt;
    const std::optional<QString> type = value[u"type"].nonEmptyString();
    if (!type)
        return std::nullopt;
    return CallActor{*type, value[u"id"].stringValue().value_or(QString())};
}

std::optional<QDateTime> instant(const JSONValue &value)
{
    const std::optional<double> seconds = value.doubleValue();
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    // Milliseconds are the finest the program keeps; a value past QDateTime's range is none.
    const double milliseconds = std::round(*seconds * 1000.0);
    if (std::fabs(milliseconds) > 8.0e15)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC);
}

} // namespace

std::optional<ActionCall> ActionCall::fromJSON(const JSONValue &message)
{
    const std::optional<QString> id = message[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    ActionCall call;
    call.id = *id;
    call.action = message[u"action"].stringValue().value_or(QString());
    call.workspaceID = message[u"workspace_id"].stringValue().value_or(QString());
    call.args = message[u"args"].stringValue();
    call.actor = lenientActor(message[u"actor"]);
    call.chatID = message[u"chat_id"].nonEmptyString();
    call.turnID = message[u"turn_id"].nonEmptyString();
    call.deadline = instant(message[u"deadline"]);
    call.decision = message[u"decision"].stringValue();
    return call;
}

} // namespace velmorix::local
