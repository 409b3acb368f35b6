#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// What the device tells the server about itself; the raw values are the wire values.
enum class DeviceActivityState { Online, Busy, Locked };

QString rawValue(DeviceActivityState state);
// Exactly "online", "busy" or "locked".
std::optional<DeviceActivityState> deviceActivityState(QStringView raw);

} // namespace velmorix::local
