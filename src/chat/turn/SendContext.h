#pragma once

#include "chat/turn/TurnMetadata.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// The choices that every new turn of a chat carries.
struct SendContext
{
    // "auto" when the user chose none.
    QString model = QStringLiteral("auto");
    std::optional<QString> projectID;
    std::optional<QString> agentID;
    std::optional<QString> workspaceID;
    bool isMaskingEnabled = false;
    bool isWebSearchEnabled = false;
    std::optional<QString> screenDeviceID;
    std::optional<ScreenOffMark> screenOff;
    std::optional<QString> shellDeviceID;
    std::optional<QString> shellFolderID;

    friend bool operator==(const SendContext &, const SendContext &) = default;
};

} // namespace velmorix::chat
