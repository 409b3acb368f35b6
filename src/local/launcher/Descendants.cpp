#include "local/launcher/Descendants.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace velmorix::launcher {

namespace {

std::optional<std::string> readSmallFile(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ::close(fd);
            if (count < 0)
                return std::nullopt;
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

std::vector<pid_t> numbers(std::string_view text)
{
    std::vector<pid_t> result;
    const char *at = text.data();
    const char *end = text.data() + text.size();
    while (at < end) {
        pid_t value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error == std::errc() && value > 0)
            result.push_back(value);
        at = next == at ? at + 1 : next;
    }
    return result;
}

// Kernels built without the children file: every process whose parent is this one.
std::optional<std::vector<pid_t>> childrenByScan()
{
    DIR *proc = ::opendir("/proc");
    if (proc == nullptr)
        return std::nullopt;
    const pid_t self = ::getpid();
    std::vector<pid_t> result;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const auto stat = readSmallFile(path.c_str());
        if (!stat)
            continue;
        // The name in parentheses may hold anything; the fields after its last ")" are fixed.
        const std::size_t close = stat->rfind(')');
        if (close == std::string::npos || close + 4 >= stat->size())
            continue;
        const auto fields = numbers(std::string_view(*stat).substr(close + 4));
        if (!fields.empty() && fields.front() == self)
            result.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    ::closedir(proc);
    return result;
}

} // namespace

std::optional<std::vector<pid_t>> unreapedChildren()
{
    const pid_t self = ::getpid();
    const std::string path =
        "/proc/" + std::to_string(self) + "/task/" + std::to_string(self) + "/children";
    if (const auto text = readSmallFile(path.c_str()))
        return numbers(*text);
    return childrenByScan();
}

void sweepDescendants()
{
    for (;;) {
        // No child is reaped between listing and killing, so every listed number still belongs
        // to a child of ours (alive or a zombie) and cannot have been reused.
        const auto children = unreapedChildren();
        if (children) {
            for (const pid_t child : *children)
                ::kill(child, SIGKILL);
        }
        const pid_t reaped = ::waitpid(-1, nullptr, children ? 0 : WNOHANG);
        if (reaped < 0 && errno == EINTR)
            continue;
        if (reaped <= 0)
            return;
    }
}

} // namespace velmorix::launcher
