#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorix::launcher {

// The launcher's command line:
//   velmorix-sandbox [--policy-fd N] [--status-fd N] -- PROGRAM ARGS...
struct LauncherOptions
{
    int policyFd = -1;
    int statusFd = -1;
    // PROGRAM (an absolute path, never searched for) and its arguments.
    std::vector<char *> command;

    // Nothing when the line does not have this form; `error` then says why.
    static std::optional<LauncherOptions> parse(int argc, char **argv, std::string &error);
};

// The exit status of every failure of the launcher itself, before the command runs.
inline constexpr int launcherFailure = 125;

// Writes a reason to the runner's status descriptor; nothing when there is none or it is gone.
void writeStatus(int statusFd, std::string_view reason);

} // namespace velmorix::launcher
