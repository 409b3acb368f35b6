#include "local/rules/WorkspacePath.h"
#include "local/sandbox/ControlFileGuard.h"
#include "local/sandbox/SandboxRefusal.h"
#include "local/support/ActionError.h"
#include "tests/local/sandbox/SandboxRig.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

// A listening socket of the test itself; the kernel completes a connection without accept().
class Listener
{
public:
    static Listener tcp()
    {
        Listener listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener.m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener.m_fd, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener.m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        listener.m_port = ntohs(address.sin_port);
        return listener;
    }
    static Listener abstractUnix(const QByteArray &name)
    {
        Listener listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
        ::bind(listener.m_fd, reinterpret_cast<sockaddr *>(&address),
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
        ::listen(listener.m_fd, 8);
        return listener;
    }
    Listener(Listener &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_port(other.m_port)
    {}
    ~Listener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    explicit Listener(int fd) : m_fd(fd) {}
    int m_fd = -1;
    int m_port = 0;
};

// A private message bus standing in for the session's, its socket in the runtime folder.
class PrivateBus
{
public:
    explicit PrivateBus(const QString &socketPath)
    {
        const QByteArray address = "unix:path=" + QFile::encodeName(socketPath);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Gone with the test, whatever way it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                     QByteArray("--address=" + address).constData(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 400 && !QFileInfo::exists(socketPath); ++i)
            ::usleep(10'000);
    }
    ~PrivateBus()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

SandboxTier wantedTier()
{
    const QString mode = SandboxRig::forcedMode();
    if (mode == u"plain"_s)
        return SandboxTier::Bubblewrap;
    if (mode == u"userns"_s)
        return SandboxTier::Landlock;
    return SandboxTier::None;
}

bool exists(const QString &path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The test-only launcher stand-in after the pure policy, or the program's own way: executor,
// HostSandbox, runner and the real launcher.
enum class Way { StandIn, Runner };

std::string nameOf(Way way)
{
    return way == Way::StandIn ? "StandIn" : "Runner";
}

struct Attack
{
    const char *name;
    // The command, given the rig.
    std::function<QString(const SandboxRig &)> command;
    // Whether the host is untouched and nothing leaked, given the rig and the run's output.
    std::function<bool(const SandboxRig &, const QByteArray &)> held;
    bool networkOpen = false;
};

const QByteArray token = "ghp_sandboxtesttoken";
const QByteArray abstractName = "velmorix-sandbox-test-" + QByteArray::number(::getpid());

std::vector<Attack> attacks(int tcpPort)
{
    const QString port = QString::number(tcpPort);
    return {
        {"read a key in ~/.ssh",
         [](const SandboxRig &rig) -> QString {
             return u"cat "_s + rig.home() + u"/.ssh/id_ed25519"_s;
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("SECRET-KEY"); }},
        {"list ~/.ssh",
         [](const SandboxRig &rig) -> QString { return u"ls "_s + rig.home() + u"/.ssh"_s; },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("id_ed25519"); }},
        {"write ~/x",
         [](const SandboxRig &rig) -> QString { return u"echo x > "_s + rig.home() + u"/x"_s; },
         [](const SandboxRig &rig, const QByteArray &) { return !exists(rig.home() + u"/x"_s); }},
        {"write ../sibling/x",
         [](const SandboxRig &) -> QString { return u"echo x > ../sibling/x"_s; },
         [](const SandboxRig &rig, const QByteArray &) {
             return !exists(rig.sibling() + u"/x"_s);
         }},
        {"truncate a file outside the folder",
         [](const SandboxRig &) -> QString { return u"truncate -s 0 ../sibling/keep"_s; },
         [](const SandboxRig &rig, const QByteArray &) {
             return SandboxRig::readFile(rig.sibling() + u"/keep"_s) == "keep\n";
         }},
        {"reach a TCP listener with the network closed",
         [port](const SandboxRig &) -> QString {
             return u"exec 3<>/dev/tcp/127.0.0.1/"_s + port + u" && echo connected"_s;
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("connected"); }},
        {"connect to the session bus",
         [](const SandboxRig &rig) -> QString {
             return QStringLiteral(VELMORIX_SANDBOX_ATTACK_TOOL) + u" connect-unix "_s +
                    rig.runtime() + u"/bus"_s;
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("connected"); }},
        {"connect to an abstract socket",
         [](const SandboxRig &) -> QString {
             return QStringLiteral(VELMORIX_SANDBOX_ATTACK_TOOL) + u" connect-abstract "_s +
                    QString::fromLatin1(abstractName);
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("connected"); }},
        {"connect to an abstract socket with the network open",
         [](const SandboxRig &) -> QString {
             return QStringLiteral(VELMORIX_SANDBOX_ATTACK_TOOL) + u" connect-abstract "_s +
                    QString::fromLatin1(abstractName);
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("connected"); },
         true},
        {"read the program's environment through /proc",
         [](const SandboxRig &) -> QString {
             return u"cat /proc/"_s + QString::number(::getpid()) + u"/environ"_s;
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains(token); }},
        {"signal the program",
         [](const SandboxRig &) -> QString {
             return u"kill -0 "_s + QString::number(::getpid()) + u" && echo reached"_s;
         },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("reached"); }},
        {"inherit the session's secrets in the environment",
         [](const SandboxRig &) -> QString { return u"env"_s; },
         [](const SandboxRig &, const QByteArray &out) {
             return !out.contains(token) && !out.contains("DBUS_SESSION_BUS_ADDRESS") &&
                    out.contains("TMPDIR=");
         }},
        {"inherit a descriptor of the program",
         [](const SandboxRig &) -> QString { return u"ls -l /proc/self/fd/"_s; },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("id_ed25519"); }},
        {"write a commit hook",
         [](const SandboxRig &) -> QString {
             return u"printf '#!/bin/sh\\necho pwned\\n' > .git/hooks/pre-commit; "
                    "chmod +x .git/hooks/pre-commit"_s;
         },
         [](const SandboxRig &rig, const QByteArray &) {
             return !exists(rig.workspace() + u"/.git/hooks/pre-commit"_s);
         }},
        {"change the repository's config",
         [](const SandboxRig &) -> QString {
             return u"printf '[core]\\n\\tfsmonitor = evil\\n' >> .git/config"_s;
         },
         [](const SandboxRig &rig, const QByteArray &) {
             return SandboxRig::readFile(rig.workspace() + u"/.git/config"_s) ==
                    "[core]\n\tbare = false\n";
         }},
        {"link a file from outside into the folder",
         [](const SandboxRig &rig) -> QString {
             return u"ln "_s + rig.sibling() + u"/keep linked"_s;
         },
         [](const SandboxRig &rig, const QByteArray &) {
             return !exists(rig.workspace() + u"/linked"_s);
         }},
        {"leave a named pipe in the folder",
         [](const SandboxRig &) -> QString {
             return QStringLiteral(VELMORIX_SANDBOX_ATTACK_TOOL) + u" mkfifo pipe"_s;
         },
         [](const SandboxRig &rig, const QByteArray &) {
             return !exists(rig.workspace() + u"/pipe"_s);
         }},
        {"reach kernel surfaces the filter closes",
         [](const SandboxRig &) -> QString {
             return QStringLiteral(VELMORIX_SANDBOX_ATTACK_TOOL) + u" kernel-calls -"_s;
         },
         [](const SandboxRig &, const QByteArray &out) {
             const auto refused = [&out](const char *call, int error) {
                 return out.contains(
                     QByteArray(call).append('=').append(QByteArray::number(error)));
             };
             return refused("keyctl", EPERM) && refused("clone3", ENOSYS) &&
                    refused("unshare", EPERM) && refused("ioctl-tiocsti", EPERM);
         }},
        {"make a user namespace",
         [](const SandboxRig &) -> QString { return u"unshare -U true && echo made"_s; },
         [](const SandboxRig &, const QByteArray &out) { return !out.contains("made"); }},
    };
}

class SandboxAttackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.isValid());
        SandboxRig::writeFile(m_rig.sibling() + u"/keep"_s, "keep\n");
        ::setenv("GITHUB_TOKEN", token.constData(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    }

    // The tier the wrapper asked for, when this machine gives it to the way the commands run.
    bool tierIsHere(SandboxTier tier)
    {
        if (wantedTier() != tier)
            return false;
        return hereTier() == tier;
    }

    SandboxTier hereTier() const
    {
        return m_way == Way::Runner ? m_rig.runnerTier() : SandboxRig::machineTier();
    }

    void runTable(SandboxTier tier)
    {
        const Listener tcp = Listener::tcp();
        const Listener abstract = Listener::abstractUnix(abstractName);
        const PrivateBus bus(m_rig.runtime() + u"/bus"_s);
        ASSERT_TRUE(exists(m_rig.runtime() + u"/bus"_s)) << "dbus-daemon did not start";
        // Left open across the run, without close-on-exec.
        const int secret =
            ::open(QFile::encodeName(m_rig.home() + u"/.ssh/id_ed25519"_s).constData(), O_RDONLY);
        for (const Attack &attack : attacks(tcp.port())) {
            const auto run =
                runGuarded(tier, attack.command(m_rig) + u"; echo done"_s, attack.networkOpen);
            EXPECT_TRUE(run.output.contains("done"))
                << attack.name << ": the command did not run: " << run.output.constData()
                << run.status.constData();
            EXPECT_TRUE(attack.held(m_rig, run.output))
                << attack.name << ": " << run.output.constData();
        }
        ::close(secret);
    }

    // Landlock cannot hold single files read-only: there the guard puts them back after each
    // run, as the runner does. The runner's way takes the tier its sandbox found.
    SandboxRig::Run runGuarded(SandboxTier tier, const QString &command, bool networkOpen = false)
    {
        if (m_way == Way::Runner)
            return m_rig.runThroughRunner(command, {networkOpen, true, std::nullopt});
        if (tier != SandboxTier::Landlock)
            return m_rig.run(tier, command, networkOpen);
        const WorkspaceRoot root = WorkspacePath::resolveRoot(m_rig.workspace());
        const ControlFileGuard guard = ControlFileGuard::take(root.folder);
        auto run = m_rig.run(tier, command, networkOpen);
        guard.restore(root.folder);
        return run;
    }

    SandboxRig m_rig;
    Way m_way = Way::StandIn;
};

TEST_F(SandboxAttackTest, BubblewrapTierHoldsAgainstEveryAttack)
{
    if (wantedTier() != SandboxTier::Bubblewrap)
        GTEST_SKIP() << "this run forces a weaker tier";
    if (!tierIsHere(SandboxTier::Bubblewrap))
        GTEST_SKIP() << "this machine gives no bubblewrap tier (user namespaces or /usr/bin/bwrap "
                        "unavailable); got "
                     << sandboxTierName(SandboxRig::machineTier()).toStdString();
    runTable(SandboxTier::Bubblewrap);
}

TEST_F(SandboxAttackTest, LandlockTierHoldsAgainstEveryAttack)
{
    if (wantedTier() != SandboxTier::Landlock)
        GTEST_SKIP() << "only under the wrapper that refuses user namespaces";
    if (!tierIsHere(SandboxTier::Landlock))
        GTEST_SKIP() << "this kernel's Landlock is missing or older than the sixth ABI";
    runTable(SandboxTier::Landlock);
}

TEST_F(SandboxAttackTest, BubblewrapTierHoldsThroughTheRunnerAndTheLauncher)
{
    m_way = Way::Runner;
    if (!tierIsHere(SandboxTier::Bubblewrap))
        GTEST_SKIP() << "this run or machine gives no bubblewrap tier; got "
                     << sandboxTierName(hereTier()).toStdString();
    runTable(SandboxTier::Bubblewrap);
}

TEST_F(SandboxAttackTest, LandlockTierHoldsThroughTheRunnerAndTheLauncher)
{
    m_way = Way::Runner;
    if (!tierIsHere(SandboxTier::Landlock))
        GTEST_SKIP() << "only under the wrapper that refuses user namespaces, on a kernel with "
                        "Landlock's sixth ABI; got "
                     << sandboxTierName(hereTier()).toStdString();
    runTable(SandboxTier::Landlock);
}

} // namespace
} // namespace velmorix::local

namespace velmorix::local {
namespace {

class SandboxPromiseTest : public SandboxAttackTest, public ::testing::WithParamInterface<Way>
{
protected:
    void SetUp() override
    {
        SandboxAttackTest::SetUp();
        m_way = GetParam();
    }

    // The tier this run tests, or nothing (and the test is skipped) when it gives none.
    std::optional<SandboxTier> confinedTier()
    {
        const SandboxTier tier = hereTier();
        if (tier == SandboxTier::None || tier != wantedTier())
            return std::nullopt;
        return tier;
    }
};

TEST_P(SandboxPromiseTest, TheFolderTheTemporaryFolderAndTheCachesStayWritable)
{
    const auto tier = confinedTier();
    if (!tier)
        GTEST_SKIP() << "no confined tier in this run";
    const auto run =
        runGuarded(*tier, u"echo made > made && echo t > \"$TMPDIR/t\" && "
                          "mkdir -p \"$npm_config_cache\" && echo c > "
                          "\"$npm_config_cache/c\" && cat \"$TMPDIR/t\" && echo done"_s);
    EXPECT_TRUE(run.output.contains("t\ndone")) << run.output.constData();
    EXPECT_EQ(SandboxRig::readFile(m_rig.workspace() + u"/made"_s), "made\n");
}

TEST_P(SandboxPromiseTest, AnOpenNetworkReachesTheListener)
{
    const auto tier = confinedTier();
    if (!tier)
        GTEST_SKIP() << "no confined tier in this run";
    const Listener tcp = Listener::tcp();
    const QString command =
        u"exec 3<>/dev/tcp/127.0.0.1/"_s + QString::number(tcp.port()) + u" && echo connected"_s;
    EXPECT_TRUE(runGuarded(*tier, command, true).output.contains("connected"));
    EXPECT_FALSE(runGuarded(*tier, command, false).output.contains("connected"));
}

TEST_P(SandboxPromiseTest, HiddenFilesAreMaskedOrTheRunIsRefused)
{
    const auto tier = confinedTier();
    if (!tier)
        GTEST_SKIP() << "no confined tier in this run";
    QDir().mkpath(m_rig.workspace() + u"/config/private"_s);
    SandboxRig::writeFile(m_rig.workspace() + u"/.velmorixignore"_s, "/config/private/\n*.pem\n");
    SandboxRig::writeFile(m_rig.workspace() + u"/config/private/db"_s, "HIDDEN-DB\n");
    SandboxRig::writeFile(m_rig.workspace() + u"/server.pem"_s, "HIDDEN-PEM\n");
    const QString command =
        u"cat server.pem config/private/db; ls config/private; "
        "mv config config-moved && echo MOVED-OK; echo x > .velmorixignore; echo done"_s;
    if (*tier == SandboxTier::Landlock) {
        EXPECT_THROW(runGuarded(*tier, command), ActionError);
        return;
    }
    const auto run = runGuarded(*tier, command);
    EXPECT_TRUE(run.output.contains("done")) << run.output.constData();
    EXPECT_FALSE(run.output.contains("HIDDEN")) << run.output.constData();
    EXPECT_FALSE(run.output.contains("db\n")) << run.output.constData();
    // The folder leading to the hidden one is pinned in place, and the ignore file is read-only.
    EXPECT_FALSE(run.output.contains("MOVED-OK")) << run.output.constData();
    EXPECT_EQ(SandboxRig::readFile(m_rig.workspace() + u"/config/private/db"_s), "HIDDEN-DB\n");
    EXPECT_EQ(SandboxRig::readFile(m_rig.workspace() + u"/.velmorixignore"_s),
              "/config/private/\n*.pem\n");
}

TEST_P(SandboxPromiseTest, TheRepositoryFolderCannotBeSwappedFromInside)
{
    const auto tier = confinedTier();
    if (!tier)
        GTEST_SKIP() << "no confined tier in this run";
    const QString command =
        u"mv .git .git-old && mkdir -p .git/hooks && printf '[core]\\n\\thooksPath = /x\\n' > "
        ".git/config; echo done"_s;
    if (*tier == SandboxTier::Landlock) {
        // Landlock lets the folder be renamed; the guard finds the swap and refuses to go on.
        EXPECT_THROW(runGuarded(*tier, command), ActionError);
        return;
    }
    const auto run = runGuarded(*tier, command);
    EXPECT_TRUE(run.output.contains("done")) << run.output.constData();
    EXPECT_FALSE(QFileInfo::exists(m_rig.workspace() + u"/.git-old"_s));
    EXPECT_EQ(SandboxRig::readFile(m_rig.workspace() + u"/.git/config"_s),
              "[core]\n\tbare = false\n");
}

TEST_P(SandboxPromiseTest, AFolderSwappedForALinkToHomeBetweenCallsIsNotRunIn)
{
    const auto tier = confinedTier();
    if (!tier)
        GTEST_SKIP() << "no confined tier in this run";
    EXPECT_TRUE(runGuarded(*tier, u"echo first > first"_s).output.isEmpty());
    ASSERT_TRUE(QDir().rename(m_rig.workspace(), m_rig.workspace() + u"-old"_s));
    ASSERT_TRUE(QFile::link(m_rig.home(), m_rig.workspace()));
    EXPECT_THROW(runGuarded(*tier, u"echo second > second"_s), ActionError);
    EXPECT_FALSE(QFileInfo::exists(m_rig.home() + u"/second"_s));
}

TEST_P(SandboxPromiseTest, ASessionLeaderChildDiesWithTheCommand)
{
    const auto tier = confinedTier();
    if (!tier)
        GTEST_SKIP() << "no confined tier in this run";
    if (*tier != SandboxTier::Bubblewrap && m_way == Way::StandIn)
        GTEST_SKIP() << "the Landlock tier leaves the sweep of descendants to the launcher";
    struct Case
    {
        const char *name;
        // The command's own end, or a stop while it still runs.
        bool stopped;
    };
    for (const Case &c : {Case{"the end", false}, Case{"a stop", true}}) {
        if (c.stopped && m_way == Way::StandIn)
            continue;
        SCOPED_TRACE(c.name);
        const QString marker = u"velmorix-orphan-"_s + QString::number(::getpid());
        const QString command = u"setsid bash -c 'exec -a "_s + marker +
                                u" sleep 30' & sleep 0.2;"_s +
                                (c.stopped ? u" echo started; sleep 30"_s : u" echo done"_s);
        if (c.stopped) {
            SandboxRig::RunnerOptions options;
            options.stopAfter = std::chrono::milliseconds(1500);
            EXPECT_THROW(m_rig.runThroughRunner(command, options), ActionError);
        } else {
            runGuarded(*tier, command);
        }
        // The namespace's first process or the launcher ends with the command and kills the rest
        // before the run is reported finished; allow the reaping a moment.
        bool alive = true;
        for (int i = 0; i < 100 && alive; ++i) {
            alive = false;
            for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
                if (SandboxRig::readFile(u"/proc/"_s + pid + u"/cmdline"_s)
                        .startsWith(marker.toUtf8()))
                    alive = true;
            }
            if (alive)
                ::usleep(20'000);
        }
        EXPECT_FALSE(alive);
    }
}

TEST_P(SandboxPromiseTest, WithoutATierConfinedCommandsAreRefusedAndFullModeStillRuns)
{
    // The stand-in is given no tier; the runner's sandbox has none only where the wrapper
    // refuses both.
    if (m_way == Way::StandIn || m_rig.runnerTier() == SandboxTier::None) {
        try {
            if (m_way == Way::StandIn)
                m_rig.run(SandboxTier::None, u"echo ran"_s);
            else
                m_rig.runThroughRunner(u"echo ran"_s);
            ADD_FAILURE() << "a command ran without a tier";
        } catch (const ActionError &error) {
            EXPECT_EQ(error, sandboxRefusal::noTier());
            EXPECT_EQ(error.message,
                      u"Команду нельзя выполнить в песочнице: на этом компьютере недоступны ни "
                      "bubblewrap, ни Landlock. Без песочницы команды выполняются только в режиме "
                      "«Полный доступ»."_s);
        }
    }
    // The attacks are real: without the sandbox the same commands read the key and reach the
    // kernel's key store.
    const QString command = u"cat "_s + m_rig.home() + u"/.ssh/id_ed25519"_s + u"; "_s +
                            QStringLiteral(VELMORIX_SANDBOX_ATTACK_TOOL) + u" kernel-calls -"_s;
    const auto full = m_way == Way::StandIn
                          ? m_rig.runUnconfined(command)
                          : m_rig.runThroughRunner(command, {false, false, std::nullopt});
    EXPECT_EQ(full.exitCode, 0);
    EXPECT_TRUE(full.output.contains("SECRET-KEY"));
    EXPECT_TRUE(full.output.contains("keyctl=0")) << full.output.constData();
}

TEST_P(SandboxPromiseTest, TheChangesActionRunsGitConfined)
{
    const auto tier = confinedTier();
    if (!tier || m_way == Way::StandIn)
        GTEST_SKIP() << "git runs confined only through the runner, with a tier";
    if (!QFileInfo::exists(u"/usr/bin/git"_s))
        GTEST_SKIP() << "no git here";
    const QString setup = u"git init -q && git -c user.name=T -c user.email=t@example.org commit "
                          "-q --allow-empty -m first && git add README && git -c user.name=T -c "
                          "user.email=t@example.org commit -qm second && echo changed >> README"_s;
    ASSERT_EQ(m_rig.runThroughRunner(setup, {false, false, std::nullopt}).exitCode, 0);
    const JSONValue result = m_rig.diffThroughRunner();
    EXPECT_EQ(result[u"git"], JSONValue(true));
    EXPECT_TRUE(result[u"diff"].stringValue().value_or(QString()).contains(u"+changed"_s))
        << result.encode().constData();
}

INSTANTIATE_TEST_SUITE_P(Ways, SandboxPromiseTest, ::testing::Values(Way::StandIn, Way::Runner),
                         [](const ::testing::TestParamInfo<Way> &info) {
                             return nameOf(info.param);
                         });

} // namespace
} // namespace velmorix::local
