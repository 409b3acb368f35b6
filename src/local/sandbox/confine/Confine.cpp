#include "local/sandbox/confine/Confine.h"

#include "local/sandbox/confine/ConfineFailure.h"
#include "local/sandbox/confine/Confinement.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace velmorix::sandbox {
namespace {

void report(int statusFd, const char *reason) noexcept
{
    if (statusFd < 0)
        return;
    std::string text = "velmorix-sandbox: ";
    text += reason;
    text += '\n';
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(statusFd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += static_cast<std::size_t>(count);
    }
}

} // namespace

int confine(std::string_view policy, int statusFd) noexcept
{
    try {
        applyConfinement(ConfinePolicy::parse(policy));
        return 0;
    } catch (const std::exception &error) {
        report(statusFd, error.what());
    } catch (...) {
        report(statusFd, "unknown failure");
    }
    return 1;
}

} // namespace velmorix::sandbox
