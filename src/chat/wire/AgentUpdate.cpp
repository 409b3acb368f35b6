#include "chat/wire/AgentUpdate.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<AgentUpdate> AgentUpdate::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    return AgentUpdate{
        .id = std::move(*id),
        .name = json[u"name"].nonEmptyString(),
        .goal = json[u"goal"].nonEmptyString(),
        .toolsets = json[u"toolsets"].stringArray(),
        .status = fromWire<AgentCard::Status>(json[u"status"]),
        .startedAt = instantFromMilliseconds(json[u"startedAt"]),
        .finishedAt = instantFromMilliseconds(json[u"finishedAt"]),
        .durationMs = json[u"durationMs"].intValue(),
        .errorMessage = json[u"errorMessage"].nonEmptyString(),
        .reason = json[u"reason"].nonEmptyString(),
        .nextAction = json[u"nextAction"].nonEmptyString(),
        .resultLabel = json[u"resultLabel"].nonEmptyString(),
        .currentAction = json[u"currentAction"].nonEmptyString(),
    };
}

} // namespace velmorix::chat
