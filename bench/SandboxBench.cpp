// The cost of confinement on a command's start: `bash -lc true` plain, inside bubblewrap (with
// Landlock and the filter) and with Landlock and the filter alone, each run as the program runs
// it (folder opened, scanned, policy built with the filter the program builds once, wrapper and
// launcher started), taken in turn in one loop so that the machine's drift hits all three alike.
#include "local/rules/WorkspacePath.h"
#include "local/sandbox/FolderScan.h"
#include "local/sandbox/SandboxEnvironment.h"
#include "local/sandbox/SandboxPolicy.h"
#include "local/sandbox/SandboxProbe.h"
#include "local/sandbox/SandboxSetup.h"
#include "local/sandbox/confine/Confinement.h"
#include "local/sandbox/confine/Landlock.h"
#include "local/sandbox/confine/SeccompFilter.h"
#include "local/support/ProtectedPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

constexpr int argumentsFd = 3;
constexpr int policyFd = 4;
constexpr int rootFd = 5;

int pipeHolding(const QByteArray &bytes)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    if (::write(ends[1], bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) {
        ::close(ends[0]);
        ends[0] = -1;
    }
    ::close(ends[1]);
    const int moved = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 100);
    ::close(ends[0]);
    return moved;
}

bool spawnAndWait(const QStringList &arguments, const QMap<QString, QString> &environment,
                  const QByteArray &wrapper, const QByteArray &policy, int root)
{
    std::vector<QByteArray> storage;
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        storage.push_back((it.key() + u'=' + it.value()).toUtf8());
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (std::size_t i = 0; i < storage.size(); ++i)
        (i < static_cast<std::size_t>(arguments.size()) ? argv : envp).push_back(storage[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const int wrapperPipe = pipeHolding(wrapper);
    const int policyPipe = pipeHolding(policy);
    const int heldRoot = root >= 0 ? ::fcntl(root, F_DUPFD_CLOEXEC, 100) : -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, wrapperPipe, argumentsFd);
    posix_spawn_file_actions_adddup2(&actions, policyPipe, policyFd);
    if (heldRoot >= 0)
        posix_spawn_file_actions_adddup2(&actions, heldRoot, rootFd);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(wrapperPipe);
    ::close(policyPipe);
    if (heldRoot >= 0)
        ::close(heldRoot);
    if (spawned != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class StartRig
{
public:
    StartRig()
    {
        QDir().mkpath(workspace() + u"/.git/hooks"_s);
        QFile config(workspace() + u"/.git/config"_s);
        if (config.open(QIODevice::WriteOnly))
            config.write("[core]\n");
        const QStringList names = QProcessEnvironment::systemEnvironment().keys();
        for (const QString &name : names)
            m_environment.insert(name, qEnvironmentVariable(name.toUtf8().constData()));
        // The same empty home for all three, so no profile of the person's weighs on one.
        QDir().mkpath(m_dir.path() + u"/home"_s);
        m_environment.insert(u"HOME"_s, m_dir.path() + u"/home"_s);
    }

    QString workspace() const { return m_dir.path() + u"/proj"_s; }

    bool runPlain() const
    {
        return spawnAndWait({u"/bin/bash"_s, u"-lc"_s, u"true"_s}, m_environment, {}, {}, -1);
    }

    bool runConfined(SandboxTier tier) const
    {
        const WorkspaceRoot root = WorkspacePath::resolveRoot(workspace());
        SandboxSetup setup;
        setup.tier = tier;
        setup.root = root.path;
        setup.rootDescriptor = rootFd;
        setup.workingDirectory = root.path;
        setup.host = SandboxHostFacts::gather(m_protected);
        setup.folder = FolderScan::scan(root.folder, root.path, root.rules);
        setup.scratch = SandboxScratch::forFolder(m_dir.path() + u"/cache"_s, root.path);
        setup.scratch.create();
        setup.environment = sandboxEnvironment::base(m_environment, setup.scratch, tier);
        QStringList arguments = sandboxPolicy::wrapperPrefix(tier, argumentsFd);
        if (!arguments.isEmpty())
            arguments << u"--"_s;
        arguments << QStringLiteral(VELMORIX_SANDBOX_LAUNCHER) << u"--policy-fd"_s
                  << QString::number(policyFd) << u"--"_s << u"/bin/bash"_s << u"-lc"_s
                  << u"true"_s;
        sandbox::ConfinePolicy policy = sandboxPolicy::confinePolicy(setup);
        addFilter(policy);
        const std::string wire = policy.serialize();
        return spawnAndWait(
            arguments, setup.environment,
            tier == SandboxTier::Bubblewrap ? sandboxPolicy::bubblewrapArguments(setup)
                                            : QByteArray(),
            QByteArray(wire.data(), static_cast<qsizetype>(wire.size())), root.folder.raw());
    }

private:
    // As the program does: built once per set of options, outside the timed runs' launchers.
    void addFilter(sandbox::ConfinePolicy &policy) const
    {
        const int abi = sandbox::landlock::abiVersion();
        const sandbox::SeccompOptions options = sandbox::seccompOptions(policy, abi);
        for (const auto &[built, program] : m_filters) {
            if (built == options) {
                policy.filter = program;
                policy.filterAbi = abi;
                return;
            }
        }
        m_filters.emplace_back(options, sandbox::compileSeccompFilter(options));
        policy.filter = m_filters.back().second;
        policy.filterAbi = abi;
    }

    mutable std::vector<std::pair<sandbox::SeccompOptions, std::string>> m_filters;
    QTemporaryDir m_dir;
    QMap<QString, QString> m_environment;
    // Resolved once, as the program's sandbox is given them.
    const QStringList m_protected = protectedPaths(ProtectedPathPlaces::current());
};

double millisecondsOf(const auto &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_SandboxStart(benchmark::State &state)
{
    const SandboxProbe probe(QStringLiteral(VELMORIX_SANDBOX_LAUNCHER));
    if (!probe.bubblewrapWorks() || !probe.landlockWorks()) {
        state.SkipWithError("this machine lacks the bubblewrap or the Landlock tier");
        return;
    }
    const StartRig rig;
    double plain = 0;
    double bubblewrap = 0;
    double landlock = 0;
    bool ok = true;
    for (auto _ : state) {
        const double a = millisecondsOf([&] { ok = rig.runPlain() && ok; });
        const double b =
            millisecondsOf([&] { ok = rig.runConfined(SandboxTier::Bubblewrap) && ok; });
        const double c = millisecondsOf([&] { ok = rig.runConfined(SandboxTier::Landlock) && ok; });
        plain += a;
        bubblewrap += b;
        landlock += c;
        state.SetIterationTime((a + b + c) / 1000.0);
    }
    if (!ok) {
        state.SkipWithError("a run failed");
        return;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain / runs;
    state.counters["bubblewrap_ms"] = bubblewrap / runs;
    state.counters["landlock_ms"] = landlock / runs;
    state.counters["bubblewrap_extra_ms"] = (bubblewrap - plain) / runs;
    state.counters["landlock_extra_ms"] = (landlock - plain) / runs;
}
BENCHMARK(BM_SandboxStart)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmorix::local
