#include "chat/wire/ChatAgent.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<ChatAgent> ChatAgent::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    return ChatAgent{
        .id = std::move(*id),
        .name = json[u"name"].stringValue().value_or(QString()),
        .description = json[u"description"].stringValue().value_or(QString()),
        .icon = json[u"icon"].nonEmptyString(),
        .starters = json[u"starters"].stringArray().value_or(QStringList()),
        .modelID = json[u"model_id"].stringValue().value_or(QString()),
        .projectID = json[u"project_id"].nonEmptyString(),
        .isMaskingEnabled = json[u"masking_enabled"].boolValue().value_or(false),
        .level = json[u"level"].nonEmptyString(),
        .canEdit = json[u"can_edit"].boolValue().value_or(false),
        .ownerName = json[u"owner_name"].nonEmptyString(),
        .chatCount = json[u"thread_count"].intValue().value_or(0),
    };
}

} // namespace velmorix::chat
