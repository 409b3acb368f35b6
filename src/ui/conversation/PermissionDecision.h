#pragma once

namespace velmorix::ui {

// The user's answer to a permission request.
enum class PermissionDecision { AllowOnce, AllowAlwaysInFolder, AllowAndStopAsking, Deny };

} // namespace velmorix::ui
