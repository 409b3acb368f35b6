#include "local/launcher/Confinement.h"

#include "local/sandbox/confine/Confine.h"

namespace velmorix::launcher {

int confine(std::string_view policy, int statusFd)
{
    return velmorix::sandbox::confine(policy, statusFd);
}

} // namespace velmorix::launcher
