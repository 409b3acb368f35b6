#include "chat/wire/ChatInfo.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<ChatInfo> ChatInfo::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    return ChatInfo{
        .id = std::move(*id),
        .title = json[u"title"].stringValue().value_or(QString()),
        .isPinned = json[u"pinned"].boolValue().value_or(false),
        .createdAt = instantFromSeconds(json[u"created_at"]).value_or(Instant()),
        .updatedAt = instantFromSeconds(json[u"updated_at"]).value_or(Instant()),
        .status = ChatStatus::fromJSON(json),
        .ownerID = json[u"user_id"].nonEmptyString(),
        .projectID = json[u"project_id"].nonEmptyString(),
        .agentID = json[u"agent_id"].nonEmptyString(),
        .workspaceID = json[u"workspace_id"].nonEmptyString(),
        .ownerName = json[u"user_name"].nonEmptyString(),
        .isReadOnly = json[u"read_only"].boolValue().value_or(false),
        .channel = json[u"channel"].nonEmptyString(),
        .isScheduled = json[u"scheduled"].boolValue().value_or(false),
    };
}

} // namespace velmorix::chat
