#include "local/launcher/LauncherOptions.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace velmorix::launcher {

namespace {

std::optional<int> descriptorNumber(const char *text)
{
    const std::string_view digits(text);
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<LauncherOptions> LauncherOptions::parse(int argc, char **argv, std::string &error)
{
    LauncherOptions options;
    int index = 1;
    for (; index < argc; ++index) {
        const std::string_view word(argv[index]);
        if (word == "--")
            break;
        int *target = word == "--policy-fd"   ? &options.policyFd
                      : word == "--status-fd" ? &options.statusFd
                                              : nullptr;
        if (target == nullptr) {
            error = "unknown option: " + std::string(word);
            return std::nullopt;
        }
        if (index + 1 >= argc || *target != -1) {
            error = "option given twice or without a value: " + std::string(word);
            return std::nullopt;
        }
        const auto number = descriptorNumber(argv[++index]);
        if (!number) {
            error = "not a descriptor number: " + std::string(argv[index]);
            return std::nullopt;
        }
        *target = *number;
    }
    if (index >= argc || index + 1 >= argc) {
        error = "no program after --";
        return std::nullopt;
    }
    if (argv[index + 1][0] != '/') {
        error = "the program is not an absolute path";
        return std::nullopt;
    }
    options.command.assign(argv + index + 1, argv + argc);
    options.command.push_back(nullptr);
    return options;
}

void writeStatus(int statusFd, std::string_view reason)
{
    if (statusFd < 0)
        return;
    while (!reason.empty()) {
        const ssize_t written = ::write(statusFd, reason.data(), reason.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        reason.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace velmorix::launcher
