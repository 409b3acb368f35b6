#include "chat/wire/ChatProject.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<ChatProject> ChatProject::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    return ChatProject{
        .id = std::move(*id),
        .name = json[u"name"].stringValue().value_or(QString()),
        .description = json[u"description"].stringValue().value_or(QString()),
        .isWebSearchAllowed = json[u"web_search"].boolValue().value_or(false),
        .accessLevel = json[u"access_level"].nonEmptyString(),
        .ownerName = json[u"owner"][u"name"].nonEmptyString(),
        .chatCount = json[u"chat_count"].intValue().value_or(0),
        .fileCount = json[u"file_count"].intValue().value_or(0),
        .updatedAt = instantFromSeconds(json[u"updated_at"]),
    };
}

} // namespace velmorix::chat
