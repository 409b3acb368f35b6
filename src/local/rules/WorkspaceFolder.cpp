#include "local/rules/WorkspaceFolder.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

JSONValue WorkspaceFolder::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"added_at"_s, addedAt);
    object.insert(u"mode"_s, rawValue(mode));
    object.insert(u"name"_s, name);
    if (network)
        object.insert(u"network"_s, rawValue(*network));
    object.insert(u"path"_s, path);
    object.insert(u"workspace_id"_s, workspaceID);
    return JSONValue(std::move(object));
}

std::optional<WorkspaceFolder> WorkspaceFolder::fromJSON(const JSONValue &value)
{
    if (!value.objectValue())
        return std::nullopt;
    const auto added = value[u"added_at"].doubleValue();
    const auto modeText = value[u"mode"].stringValue();
    const auto folderName = value[u"name"].stringValue();
    const auto folderPath = value[u"path"].stringValue();
    const auto workspace = value[u"workspace_id"].stringValue();
    if (!added || !modeText || !folderName || !folderPath || !workspace)
        return std::nullopt;
    const std::optional<FolderMode> folderMode = folderModeFromRaw(*modeText);
    if (!folderMode)
        return std::nullopt;
    std::optional<NetworkAccess> access;
    if (const JSONValue *stored = value.find(u"network")) {
        const auto text = stored->stringValue();
        access = text ? networkAccessFromRaw(*text) : std::nullopt;
        if (!access)
            return std::nullopt;
    }
    return WorkspaceFolder{*workspace, *folderName, *folderPath, *folderMode, access, *added};
}

} // namespace velmorix::local
