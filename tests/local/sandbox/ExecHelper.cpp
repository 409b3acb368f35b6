// Stand-in for the launcher in the sandbox tests and the benchmark only: reads the policy,
// confines itself, keeps only the standard descriptors and runs the command. The real launcher
// also becomes a subreaper and sweeps the command's descendants; nothing here relies on that.
#include "local/sandbox/confine/Confine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string readToEnd(int descriptor)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    int policyFd = -1;
    int statusFd = -1;
    int index = 1;
    for (; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--") {
            ++index;
            break;
        }
        if (index + 1 >= argc)
            return 125;
        if (argument == "--policy-fd")
            policyFd = std::atoi(argv[++index]);
        else if (argument == "--status-fd")
            statusFd = std::atoi(argv[++index]);
        else
            return 125;
    }
    if (policyFd < 0 || index >= argc)
        return 125;
    const std::string policy = readToEnd(policyFd);
    ::close(policyFd);
    if (velmorix::sandbox::confine(policy, statusFd) != 0)
        return 125;
    ::close_range(3, ~0U, 0);
    ::execv(argv[index], argv + index);
    return 127;
}
