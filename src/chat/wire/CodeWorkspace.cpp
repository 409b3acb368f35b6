#include "chat/wire/CodeWorkspace.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<CodeWorkspace> CodeWorkspace::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    return CodeWorkspace{
        .id = std::move(*id),
        .name = json[u"name"].stringValue().value_or(QString()),
        .description = json[u"description"].stringValue().value_or(QString()),
        .runnerID = json[u"runner_id"].nonEmptyString(),
        .projectID = json[u"project_id"].nonEmptyString(),
        .modelID = json[u"model_id"].stringValue().value_or(QString()),
        .status = json[u"status"].stringValue().value_or(QString()),
        .lastError = json[u"last_error"].nonEmptyString(),
        .updatedAt = instantFromSeconds(json[u"updated_at"]),
    };
}

} // namespace velmorix::chat
