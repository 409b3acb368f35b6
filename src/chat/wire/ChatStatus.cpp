#include "chat/wire/ChatStatus.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

ChatStatus ChatStatus::fromJSON(const JSONValue &json)
{
    return ChatStatus{
        .run = fromWire<ChatRunStatus>(json[u"run_status"]).value_or(ChatRunStatus::Idle),
        .display = fromWire<ChatDisplayStatus>(json[u"display_status"])
                       .value_or(ChatDisplayStatus::Viewed),
        .statusUpdatedAt = instantFromSeconds(json[u"status_updated_at"]),
        .lastActivityAt = instantFromSeconds(json[u"last_activity_at"]),
        .viewedAt = instantFromSeconds(json[u"viewed_at"]),
        .detail = json[u"status_detail"].nonEmptyString(),
    };
}

bool ChatStatus::isRunning() const
{
    return run == ChatRunStatus::Running || run == ChatRunStatus::Cancelling ||
           run == ChatRunStatus::AwaitingUser;
}

} // namespace velmorix::chat
