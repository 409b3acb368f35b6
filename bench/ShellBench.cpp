// The window shell's first frame against a bare Qt Quick window started the same way: each
// iteration starts the bare window and then the shell anew under Xvfb (offscreen when Xvfb is
// missing), with folders of their own, and stops each once its first frame is out. The counter
// "ratio" is the shell's time over the bare window's in the same run: the welcome screen's
// target is at most 1.5, the signed-in main window's with 200 chats at most 2.5.
#include "bench/ChildProcess.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace velmorix::bench {
namespace {

using Clock = std::chrono::steady_clock;

// A display and empty folders shared by every start.
class ShellSession
{
public:
    ShellSession()
    {
        char pattern[] = "/tmp/velmorix-shell-bench-XXXXXX";
        if (::mkdtemp(pattern))
            m_root = pattern;
        for (const char *name : {"data", "config", "cache", "runtime", "home"})
            std::filesystem::create_directories(m_root / name);
        std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        for (const char *folder : {"/usr/bin", "/bin"}) {
            const std::filesystem::path xvfb = std::filesystem::path(folder) / "Xvfb";
            if (::access(xvfb.c_str(), X_OK) != 0)
                continue;
            m_xvfb.emplace(std::vector<std::string>{xvfb.string(), "-displayfd", "1", "-nolisten",
                                                    "tcp", "-screen", "0", "1280x800x24"},
                           std::vector<std::string>{}, 1);
            if (m_xvfb->waitFor("\n")) {
                const std::string &read = m_xvfb->read();
                m_display.assign(1, ':').append(read, 0, read.find('\n'));
            }
            break;
        }
    }

    ~ShellSession()
    {
        m_xvfb.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::vector<std::string> environment() const
    {
        std::vector<std::string> variables;
        for (char **variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
                name.starts_with("XDG_") || name == "HOME" || name == "DBUS_SESSION_BUS_ADDRESS")
                continue;
            variables.push_back(text);
        }
        variables.push_back(m_display.empty() ? "QT_QPA_PLATFORM=offscreen"
                                              : "DISPLAY=" + m_display);
        variables.push_back("HOME=" + (m_root / "home").string());
        variables.push_back("XDG_DATA_HOME=" + (m_root / "data").string());
        variables.push_back("XDG_CONFIG_HOME=" + (m_root / "config").string());
        variables.push_back("XDG_CACHE_HOME=" + (m_root / "cache").string());
        variables.push_back("XDG_RUNTIME_DIR=" + (m_root / "runtime").string());
        variables.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
        variables.push_back("QT_QUICK_BACKEND=software");
        return variables;
    }

private:
    std::filesystem::path m_root;
    std::optional<ChildProcess> m_xvfb;
    std::string m_display;
};

ShellSession &shellSession()
{
    static ShellSession shared;
    return shared;
}

// Seconds from exec to the line `marker`; none when it never came.
std::optional<double> timeToFrame(const std::vector<std::string> &arguments, const char *marker)
{
    const auto start = Clock::now();
    ChildProcess child(arguments, shellSession().environment(), 2);
    if (!child.started() || !child.waitFor(marker))
        return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void shellAgainstBare(benchmark::State &state, const char *mode)
{
    double shellTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        const std::optional<double> bare =
            timeToFrame({VELMORIX_BARE_WINDOW}, "bare window: first frame");
        const std::optional<double> shell =
            timeToFrame({VELMORIX_SHELL_WINDOW, mode}, "shell window: first frame");
        if (!bare || !shell) {
            state.SkipWithError("no first frame");
            break;
        }
        bareTotal += *bare;
        shellTotal += *shell;
        state.SetIterationTime(*shell);
    }
    if (bareTotal > 0) {
        state.counters["bare_ms"] = 1000 * bareTotal / double(state.iterations());
        state.counters["ratio"] = shellTotal / bareTotal;
    }
}

void BM_ShellWelcomeFirstFrame(benchmark::State &state)
{
    shellAgainstBare(state, "welcome");
}
BENCHMARK(BM_ShellWelcomeFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ShellMainWith200ChatsFirstFrame(benchmark::State &state)
{
    shellAgainstBare(state, "main");
}
BENCHMARK(BM_ShellMainWith200ChatsFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace
} // namespace velmorix::bench
