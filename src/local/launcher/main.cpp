// velmorix-sandbox: runs one command for the command runner and makes sure nothing of it outlives
// the run. It reads and applies the confinement policy when one is given, keeps no descriptor of
// the program's but the status one, becomes a child subreaper, dies with its parent, starts the
// command in a process group of its own, forwards a stop to that group (SIGKILL 2 s later when
// it does not end), and when the command is over kills and reaps every descendant, even those
// that left the group or the session. It exits with the command's status (its code, or 128 plus
// the signal), or 125 with the reason on the status descriptor when it fails before the command
// runs.
#include "local/launcher/Confinement.h"
#include "local/launcher/Descendants.h"
#include "local/launcher/LauncherOptions.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

using namespace velmorix::launcher;

namespace {

// Longer policies are refused rather than read without end.
constexpr std::size_t policyLimit = 16 * 1024 * 1024;
// How long a stopped command has between SIGTERM and SIGKILL.
constexpr long killDelayNanoseconds = 2'000'000'000;

[[noreturn]] void fail(int statusFd, const std::string &reason)
{
    writeStatus(statusFd, reason);
    ::_exit(launcherFailure);
}

std::string systemText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool readPolicy(int fd, std::string &policy)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        policy.append(buffer, static_cast<std::size_t>(count));
        if (policy.size() > policyLimit) {
            errno = EFBIG;
            return false;
        }
    }
}

void closeInheritedDescriptors(int keep)
{
    if (keep <= 2) {
        ::close_range(3, ~0U, 0);
        return;
    }
    if (keep > 3)
        ::close_range(3, static_cast<unsigned>(keep) - 1, 0);
    ::close_range(static_cast<unsigned>(keep) + 1, ~0U, 0);
}

timespec now()
{
    timespec value{};
    ::clock_gettime(CLOCK_MONOTONIC, &value);
    return value;
}

long long nanoseconds(const timespec &value)
{
    return static_cast<long long>(value.tv_sec) * 1'000'000'000LL + value.tv_nsec;
}

int exitStatusOf(int status)
{
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace

int main(int argc, char **argv)
{
    const pid_t parent = ::getppid();
    // A stop that arrives from here on waits until the command exists and is forwarded to it.
    // SIGPIPE stays blocked so that a runner gone away makes a status write fail, not kill us.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGCHLD);
    sigset_t blocked = handled;
    sigaddset(&blocked, SIGPIPE);
    sigset_t original;
    ::sigprocmask(SIG_BLOCK, &blocked, &original);

    std::string error;
    const auto options = LauncherOptions::parse(argc, argv, error);
    if (!options) {
        // The status descriptor may be unknown here: say it where a person would look.
        const std::string line = "velmorix-sandbox: " + error + "\n";
        writeStatus(STDERR_FILENO, line);
        ::_exit(launcherFailure);
    }
    const int statusFd = options->statusFd;
    if (statusFd >= 0 && ::fcntl(statusFd, F_SETFD, FD_CLOEXEC) != 0)
        ::_exit(launcherFailure);

    if (options->policyFd >= 0) {
        std::string policy;
        if (!readPolicy(options->policyFd, policy))
            fail(statusFd, systemText("reading the policy"));
        ::close(options->policyFd);
        if (confine(policy, statusFd) != 0)
            ::_exit(launcherFailure);
    }

    closeInheritedDescriptors(statusFd);
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        fail(statusFd, systemText("becoming a subreaper"));
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail(statusFd, systemText("setting the parent-death signal"));
    // The parent may have gone before the signal was set: nobody would stop us then.
    if (::getppid() != parent)
        ::_exit(launcherFailure);
    if (statusFd >= 0) {
        pollfd status{statusFd, POLLOUT, 0};
        if (::poll(&status, 1, 0) == 1 && (status.revents & POLLERR) != 0)
            ::_exit(launcherFailure);
    }

    // vfork: the launcher waits (briefly) until the command has been exec'd, which spares copying
    // its memory; the child only makes system calls before exec or _exit.
    const pid_t command = ::vfork();
    if (command < 0)
        fail(statusFd, systemText("fork"));
    if (command == 0) {
        ::setpgid(0, 0);
        // Without the launcher nobody would end the command.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::sigprocmask(SIG_SETMASK, &original, nullptr);
        ::execve(options->command[0], options->command.data(), environ);
        // Without translation or allocation, as a vfork child must.
        writeStatus(statusFd, ::strerrordesc_np(errno));
        ::_exit(launcherFailure);
    }
    ::setpgid(command, command);

    int status = 0;
    bool forwarded = false;
    bool killed = false;
    long long killAt = 0;
    for (;;) {
        bool ended = false;
        for (;;) {
            int reapedStatus = 0;
            const pid_t reaped = ::waitpid(-1, &reapedStatus, WNOHANG);
            if (reaped <= 0)
                break;
            if (reaped == command) {
                status = reapedStatus;
                ended = true;
            }
        }
        if (ended)
            break;
        siginfo_t info{};
        int signal = -1;
        if (forwarded && !killed) {
            const long long left = std::max(0LL, killAt - nanoseconds(now()));
            const timespec wait{static_cast<time_t>(left / 1'000'000'000LL),
                                static_cast<long>(left % 1'000'000'000LL)};
            signal = ::sigtimedwait(&handled, &info, &wait);
        } else {
            signal = ::sigwaitinfo(&handled, &info);
        }
        if (signal == SIGTERM || signal == SIGINT) {
            ::kill(-command, signal);
            if (!forwarded) {
                forwarded = true;
                killAt = nanoseconds(now()) + killDelayNanoseconds;
            }
        } else if (signal < 0 && errno == EAGAIN) {
            // The group, and the command itself should it have left it; the rest of the
            // descendants go in the sweep once the command has been reaped.
            ::kill(-command, SIGKILL);
            ::kill(command, SIGKILL);
            killed = true;
        }
    }
    sweepDescendants();
    return exitStatusOf(status);
}
