#include "local/checkpoints/CheckpointTurn.h"

#include "local/checkpoints/StoredValues.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

JSONValue CheckpointTurn::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"call_id"_s, callID);
    object.insert(u"created_at"_s, storedDate(createdAt));
    JSONValue::Array paths;
    for (const QString &path : files)
        paths.emplace_back(path);
    object.insert(u"files"_s, JSONValue(std::move(paths)));
    object.insert(u"folder_path"_s, folderPath);
    object.insert(u"id"_s, id);
    if (turnID)
        object.insert(u"turn_id"_s, *turnID);
    object.insert(u"updated_at"_s, storedDate(updatedAt));
    object.insert(u"workspace_id"_s, workspaceID);
    return JSONValue(std::move(object));
}

std::optional<CheckpointTurn> CheckpointTurn::fromJSON(const JSONValue &value)
{
    if (!value.objectValue())
        return std::nullopt;
    CheckpointTurn turn;
    const auto id = value[u"id"].stringValue();
    const auto call = value[u"call_id"].stringValue();
    const auto workspace = value[u"workspace_id"].stringValue();
    const auto folder = value[u"folder_path"].stringValue();
    const auto created = dateFromStored(value[u"created_at"]);
    const auto updated = dateFromStored(value[u"updated_at"]);
    const auto files = strictStringArray(value[u"files"]);
    if (!id || !call || !workspace || !folder || !created || !updated || !files)
        return std::nullopt;
    const JSONValue &turnValue = value[u"turn_id"];
    if (!turnValue.isNull()) {
        turn.turnID = turnValue.stringValue();
        if (!turn.turnID)
            return std::nullopt;
    }
    turn.id = *id;
    turn.callID = *call;
    turn.workspaceID = *workspace;
    turn.folderPath = *folder;
    turn.createdAt = *created;
    turn.updatedAt = *updated;
    turn.files = *files;
    return turn;
}

} // namespace velmorix::local
