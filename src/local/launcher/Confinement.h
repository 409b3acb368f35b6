#pragma once

#include <string_view>

namespace velmorix::launcher {

// Confines the launcher, and so the command it starts, to the policy read from the runner. Zero
// when the confinement holds; otherwise the reason is written to `statusFd` (when it is not -1)
// and the result is nonzero: the launcher then starts nothing.
int confine(std::string_view policy, int statusFd);

} // namespace velmorix::launcher
