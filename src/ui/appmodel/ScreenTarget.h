#pragma once

#include "chat/turn/TurnMetadata.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

struct ScreenChoice;

// The screen-control fields of a chat's send context: the device whose screen the turn may
// control, or why screen control is off on it.
struct ScreenTarget
{
    std::optional<QString> screenDeviceID;
    std::optional<chat::ScreenOffMark> screenOff;

    // The device is a target only while screen control is available and switched on; the off
    // mark needs the device and a reason ("chat_off", "no_apps" or "settings_off"; any other text
    // marks nothing).
    static ScreenTarget of(const ScreenChoice &choice, const std::optional<QString> &deviceID);

    friend bool operator==(const ScreenTarget &, const ScreenTarget &) = default;
};

} // namespace velmorix::ui
