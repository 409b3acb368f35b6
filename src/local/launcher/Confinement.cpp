#include "local/launcher/Confinement.h"

#include "local/launcher/LauncherOptions.h"

namespace velmorix::launcher {

// No confinement is built into this launcher: a policy it cannot apply must never run a command
// unconfined, so every policy is refused.
int confine(std::string_view, int statusFd)
{
    writeStatus(statusFd, "confinement is not available in this launcher");
    return 1;
}

} // namespace velmorix::launcher
