#include "chat/turn/TurnMetadata.h"

#include "core/json/JSONValue.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

JSONValue TurnMetadata::jsonValue() const
{
    JSONValue::Object object;
    object.insert(u"web_search"_s, isWebSearchEnabled);
    object.insert(u"masking_enabled"_s, isMaskingEnabled);
    if (projectID)
        object.insert(u"project_id"_s, *projectID);
    if (workspaceID)
        object.insert(u"workspace_id"_s, *workspaceID);
    if (agentID)
        object.insert(u"agent_id"_s, *agentID);
    if (interruptID)
        object.insert(u"interrupt_id"_s, *interruptID);
    if (!excludedMediaModels.isEmpty()) {
        JSONValue::Array models;
        models.reserve(static_cast<std::size_t>(excludedMediaModels.size()));
        for (const QString &model : excludedMediaModels)
            models.emplace_back(model);
        object.insert(u"excluded_media_models"_s, std::move(models));
    }
    if (screenDeviceID) {
        object.insert(u"device_id"_s, *screenDeviceID);
        object.insert(u"desktop_screen"_s, true);
    } else if (screenOff) {
        object.insert(u"device_id"_s, screenOff->deviceID);
        object.insert(u"desktop_screen_off"_s, toWire(screenOff->reason));
    }
    // A coding workspace runs commands on its own runner, never on this device.
    if (!workspaceID && shellDeviceID) {
        object.insert(u"device_id"_s, *shellDeviceID);
        object.insert(u"desktop_shell"_s, true);
        if (shellFolderID)
            object.insert(u"desktop_folder"_s, *shellFolderID);
    }
    return JSONValue(std::move(object));
}

} // namespace velmorix::chat
