#pragma once

#include "bench/ChildProcess.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace velmorix::bench {

// What the window programs started by the benchmarks share: an Xvfb display (offscreen when
// Xvfb is missing), empty folders of their own and no session bus, so that nothing of the
// user's desktop or settings takes part.
class DisplaySession
{
public:
    DisplaySession()
    {
        char pattern[] = "/tmp/velmorix-window-bench-XXXXXX";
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
            // -displayfd: the number of the display it took, once it accepts connections.
            // -noreset: a program started just as the last one ends finds the display there,
            // not in the middle of the reset that follows its last client.
            m_xvfb.emplace(std::vector<std::string>{xvfb.string(), "-displayfd", "1", "-noreset",
                                                    "-nolisten", "tcp", "-screen", "0",
                                                    "1280x800x24"},
                           std::vector<std::string>{}, 1);
            if (m_xvfb->waitFor("\n")) {
                const std::string &read = m_xvfb->read();
                m_display.assign(1, ':').append(read, 0, read.find('\n'));
            }
            break;
        }
    }

    ~DisplaySession()
    {
        m_xvfb.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    DisplaySession(const DisplaySession &) = delete;
    DisplaySession &operator=(const DisplaySession &) = delete;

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

// The one session of a benchmark run, made when first asked for.
inline DisplaySession &displaySession()
{
    static DisplaySession shared;
    return shared;
}

} // namespace velmorix::bench
