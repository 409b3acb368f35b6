#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// How commands of folders in a confined mode run on this computer: inside bubblewrap (with
// Landlock and the system call filter inside it), with Landlock and the filter alone where user
// namespaces are blocked, or not at all.
enum class SandboxTier { Bubblewrap, Landlock, None };

// "bubblewrap", "landlock", "none": the names the device reports as its sandbox.
QString sandboxTierName(SandboxTier tier);
std::optional<SandboxTier> sandboxTierFromName(const QString &name);

} // namespace velmorix::local
