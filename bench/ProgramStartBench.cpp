// From exec to the first frame of the main window, against a bare Qt Quick window started the
// same way: each run starts the program anew under Xvfb (offscreen when Xvfb is missing), with
// folders of its own, and stops it once the frame waited for is out. The resident memory at that
// moment is reported beside the time. Two starts of the program: with nothing stored (its first
// frame, whatever it shows) and with a stored session (the first frame of the signed-in screen,
// which needs the private Secret Service `./dev bench` runs it under).
#include "bench/BenchApplication.h"
#include "bench/ChildProcess.h"
#include "core/auth/AuthSession.h"
#include "core/auth/SessionStoring.h"
#include "core/net/ServerAddress.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "ui/appmodel/AppSecrets.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
// The stored session's server: nothing listens there, so the library's first load fails at once
// and the measure is the program's own work.
constexpr char sessionServer[] = "http://127.0.0.1:9";

std::optional<std::string> findXvfb()
{
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / "Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// Everything the runs share: a display, and folders where nothing is stored.
class Session
{
public:
    Session()
    {
        char pattern[] = "/tmp/velmorix-bench-XXXXXX";
        if (::mkdtemp(pattern))
            m_root = pattern;
        for (const char *name : {"data", "config", "cache", "runtime", "home"})
            std::filesystem::create_directories(m_root / name);
        std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        if (const std::optional<std::string> xvfb = findXvfb()) {
            // -displayfd: the number of the display it took, once it accepts connections.
            m_xvfb.emplace(std::vector<std::string>{*xvfb, "-displayfd", "1", "-nolisten", "tcp",
                                                    "-screen", "0", "1280x800x24"},
                           std::vector<std::string>{}, 1);
            if (m_xvfb->waitFor("\n")) {
                const std::string &read = m_xvfb->read();
                m_display.assign(1, ':').append(read, 0, read.find('\n'));
            }
        }
    }

    ~Session()
    {
        m_xvfb.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // withSecretService: the program reaches the Secret Service the benchmark runs under;
    // otherwise it has no session bus and so finds nothing stored.
    std::vector<std::string> environment(bool withSecretService) const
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
        if (m_display.empty())
            variables.push_back("QT_QPA_PLATFORM=offscreen");
        else
            variables.push_back("DISPLAY=" + m_display);
        variables.push_back("HOME=" + (m_root / "home").string());
        variables.push_back("XDG_DATA_HOME=" + (m_root / "data").string());
        variables.push_back("XDG_CONFIG_HOME=" + (m_root / "config").string());
        variables.push_back("XDG_CACHE_HOME=" + (m_root / "cache").string());
        variables.push_back("XDG_RUNTIME_DIR=" + (m_root / "runtime").string());
        const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (withSecretService && bus)
            variables.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + bus);
        else
            variables.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
        variables.push_back("QT_QUICK_BACKEND=software");
        variables.push_back("QT_LOGGING_RULES=velmorix.app.window.debug=true");
        return variables;
    }

private:
    std::filesystem::path m_root;
    std::optional<ChildProcess> m_xvfb;
    std::string m_display;
};

Session &session()
{
    static Session shared;
    return shared;
}

// Stores a session for `sessionServer` where the program looks for it; false when the Secret
// Service is not the benchmark's own (the user's keyring is never written) or refuses.
bool storeSession()
{
    if (!std::getenv("VELMORIX_PRIVATE_SECRET_SERVICE"))
        return false;
    ensureApplication();
    KeychainVaultRegistry vaults;
    const ui::AppSecrets secrets =
        ui::AppSecrets::keychain(vaults, ui::AppSecrets::serviceName.toString());
    const std::optional<ServerAddress> server =
        ServerAddress::parse(QString::fromLatin1(sessionServer));
    if (!server)
        return false;
    const std::shared_ptr<SessionStoring> store = secrets.sessionStore(*server);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Valid for long past the run, so the start asks for no refresh.
    const AuthSession stored{
        .accessToken = QStringLiteral("bench-access"),
        .accessTokenExpiresAt = now.addDays(1),
        .accessTokenIssuedAt = now,
        .refreshToken = QStringLiteral("bench-refresh"),
        .sessionID = QStringLiteral("bench-session"),
        .deviceID = std::nullopt,
    };
    try {
        QCoro::waitFor(store->save(stored));
        return QCoro::waitFor(store->load()) == stored;
    } catch (const std::exception &) {
        return false;
    }
}

void firstFrame(benchmark::State &state, const std::vector<std::string> &arguments,
                const std::vector<std::string> &environment, const char *marker)
{
    long resident = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ChildProcess child(arguments, environment, 2);
        if (!child.started() || !child.waitFor(marker)) {
            state.SkipWithError("no first frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        resident = child.residentKilobytes();
    }
    state.counters["rss_kB"] = double(resident);
}

void BM_ProgramFirstFrame(benchmark::State &state)
{
    firstFrame(state, {VELMORIX_PROGRAM}, session().environment(false), "main window: first frame");
}
BENCHMARK(BM_ProgramFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ProgramSignedInFrame(benchmark::State &state)
{
    if (!storeSession()) {
        state.SkipWithError("no private Secret Service: run through ./dev bench");
        return;
    }
    firstFrame(state, {VELMORIX_PROGRAM, "-VelmorixServerURL", sessionServer},
               session().environment(true), "main window: first frame of main");
}
BENCHMARK(BM_ProgramSignedInFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_BareQuickFirstFrame(benchmark::State &state)
{
    firstFrame(state, {VELMORIX_BARE_WINDOW}, session().environment(false),
               "bare window: first frame");
}
BENCHMARK(BM_BareQuickFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
} // namespace velmorix::bench
