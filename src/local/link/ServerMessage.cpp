#include "local/link/ServerMessage.h"

#include "core/json/JSONValue.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

ServerMessage read(const JSONValue &json)
{
    const std::optional<QString> type = json[u"type"].stringValue();
    if (!type)
        return {};
    if (*type == u"challenge"_s) {
        if (const std::optional<QString> nonce = json[u"nonce"].nonEmptyString())
            return {ServerMessage::Challenge{*nonce}};
        return {};
    }
    if (*type == u"ready"_s) {
        const std::optional<QString> deviceID = json[u"device_id"].nonEmptyString();
        if (!deviceID)
            return {};
        std::optional<double> heartbeat = json[u"heartbeat_seconds"].doubleValue();
        if (heartbeat && !std::isfinite(*heartbeat))
            heartbeat.reset();
        return {ServerMessage::Ready{*deviceID, heartbeat}};
    }
    if (*type == u"ping"_s)
        return {ServerMessage::Ping{}};
    if (*type == u"pong"_s)
        return {ServerMessage::Pong{}};
    if (*type == u"call"_s) {
        if (std::optional<ActionCall> call = ActionCall::fromJSON(json))
            return {std::move(*call)};
        return {};
    }
    if (*type == u"cancel"_s) {
        if (const std::optional<QString> id = json[u"id"].nonEmptyString())
            return {ServerMessage::Cancel{*id}};
    }
    return {};
}

} // namespace

ServerMessage ServerMessage::parse(QStringView text)
{
    try {
        return read(JSONValue::parseText(text));
    } catch (const JSONValue::Failure &) {
        return {};
    }
}

} // namespace velmorix::local
