#include "tests/local/sandbox/SandboxRig.h"

#include "local/checkpoints/Checkpoints.h"
#include "local/exec/GitLocator.h"
#include "local/exec/ProcessRegistry.h"
#include "local/rules/WorkspacePath.h"
#include "local/sandbox/FolderScan.h"
#include "local/sandbox/SandboxEnvironment.h"
#include "local/sandbox/SandboxPolicy.h"
#include "local/sandbox/SandboxProbe.h"
#include "local/sandbox/SandboxSetup.h"
#include "local/support/ProtectedPaths.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

constexpr int argumentsFd = 3;
constexpr int policyFd = 4;
constexpr int statusFd = 5;
constexpr int rootFd = 6;

QString testRoot()
{
    const QString given = qEnvironmentVariable("VELMORIX_SANDBOX_TEST_ROOT");
    if (!given.isEmpty())
        return given;
    return QCoreApplication::applicationDirPath() + u"/sandbox-test-root"_s;
}

// A pipe already holding `bytes`, its reading end returned.
int filledPipe(const QByteArray &bytes)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(ends[1], bytes.constData() + written,
                                      static_cast<size_t>(bytes.size() - written));
        if (count <= 0)
            break;
        written += count;
    }
    ::close(ends[1]);
    return ends[0];
}

ProtectedPathPlaces placesOf(const SandboxRig &rig)
{
    ProtectedPathPlaces places;
    places.home = rig.home();
    places.runtimeDirectory = rig.runtime();
    places.ownFolders = {rig.cacheFolder()};
    return places;
}

QMap<QString, QString> programEnvironment()
{
    QMap<QString, QString> environment;
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    for (const QString &name : names)
        environment.insert(name, qEnvironmentVariable(name.toUtf8().constData()));
    return environment;
}

// Long enough for a cold start of bubblewrap on a loaded machine.
constexpr std::chrono::milliseconds runnerLimit{60'000};

QByteArray readAll(int descriptor)
{
    QByteArray bytes;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    return bytes;
}

} // namespace

SandboxRig::SandboxRig() : m_root(testRoot() + u"/rig-XXXXXX"_s)
{
    QDir().mkpath(testRoot());
    if (!m_root.isValid())
        return;
    for (const QString &folder : QStringList{workspace() + u"/.git/hooks"_s, sibling(), runtime(),
                                             home() + u"/.ssh"_s, cacheFolder()})
        QDir().mkpath(folder);
    writeFile(home() + u"/.ssh/id_ed25519"_s, "SECRET-KEY\n");
    writeFile(workspace() + u"/.git/config"_s, "[core]\n\tbare = false\n");
    writeFile(workspace() + u"/.git/HEAD"_s, "ref: refs/heads/main\n");
    writeFile(workspace() + u"/README"_s, "readme\n");
}

SandboxTier SandboxRig::machineTier()
{
    static const SandboxTier tier =
        SandboxProbe(QStringLiteral(VELMORIX_SANDBOX_EXEC_HELPER)).probe();
    return tier;
}

QString SandboxRig::forcedMode()
{
    const QString mode = qEnvironmentVariable("VELMORIX_SANDBOX_FORCED");
    return mode.isEmpty() ? u"plain"_s : mode;
}

SandboxRig::Run SandboxRig::run(SandboxTier tier, const QString &command, bool networkOpen) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(workspace());

    const ProtectedPathPlaces places = placesOf(*this);

    SandboxSetup setup;
    setup.tier = tier;
    setup.root = root.path;
    setup.rootDescriptor = rootFd;
    setup.workingDirectory = root.path;
    setup.networkOpen = networkOpen;
    setup.host = SandboxHostFacts::gather(protectedPaths(places));
    setup.folder = FolderScan::scan(root.folder, root.path, root.rules);
    setup.scratch = SandboxScratch::forFolder(cacheFolder(), root.path);
    setup.scratch.create();
    setup.environment = sandboxEnvironment::base(programEnvironment(), setup.scratch, tier);
    setup.environment.insert(u"HOME"_s, home());
    setup.environment.insert(u"PATH"_s, u"/usr/local/bin:/usr/bin:/bin"_s);

    QStringList arguments = sandboxPolicy::wrapperPrefix(tier, argumentsFd);
    if (!arguments.isEmpty())
        arguments << u"--"_s;
    arguments << QStringLiteral(VELMORIX_SANDBOX_EXEC_HELPER) << u"--policy-fd"_s
              << QString::number(policyFd) << u"--status-fd"_s << QString::number(statusFd)
              << u"--"_s << u"/bin/bash"_s << u"-c"_s << command;
    return spawn(arguments, setup.environment,
                 tier == SandboxTier::Bubblewrap ? sandboxPolicy::bubblewrapArguments(setup)
                                                 : QByteArray(),
                 sandboxPolicy::launcherPolicy(setup), root.folder.raw());
}

SandboxRig::Run SandboxRig::runUnconfined(const QString &command) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(workspace());
    return spawn({u"/bin/bash"_s, u"-c"_s, command}, programEnvironment(), QByteArray(),
                 QByteArray(), root.folder.raw());
}

std::shared_ptr<HostSandbox> SandboxRig::hostSandbox() const
{
    if (!m_hostSandbox) {
        m_hostSandbox = std::make_shared<HostSandbox>(m_launcher, cacheFolder(),
                                                      protectedPaths(placesOf(*this)));
    }
    return m_hostSandbox;
}

void SandboxRig::setLauncher(const QString &launcher)
{
    m_launcher = launcher;
    m_hostSandbox.reset();
}

SandboxTier SandboxRig::runnerTier() const
{
    return hostSandbox()->currentTier();
}

ActionExecutor SandboxRig::executor() const
{
    ActionExecutor::Configuration configuration;
    configuration.appVersion = u"test"_s;
    configuration.homePath = home();
    configuration.baseEnvironment = programEnvironment();
    configuration.baseEnvironment.insert(u"HOME"_s, home());
    configuration.baseEnvironment.insert(u"PATH"_s, u"/usr/local/bin:/usr/bin:/bin"_s);
    configuration.temporaryDirectories = {path(u"program-tmp"_s)};
    QDir().mkpath(path(u"program-tmp"_s));
    configuration.gitPath = GitLocator::locate();
    configuration.launcherPath = m_launcher;
    return ActionExecutor(
        configuration, std::make_shared<ProcessRegistry>(),
        std::make_shared<Checkpoints>(path(u"checkpoints"_s), 3600, 1'000'000'000, 1000),
        hostSandbox());
}

SandboxRig::Run SandboxRig::runThroughRunner(const QString &command,
                                             const RunnerOptions &options) const
{
    // Probed before the event loop runs: the trial runs take a moment.
    runnerTier();
    const ActionExecutor runner = executor();
    WorkspaceFolder folder;
    folder.workspaceID = u"w"_s;
    folder.path = workspace();
    folder.mode = options.confined ? FolderMode::Ask : FolderMode::Full;
    const ActionExecutor::CommandRequest request =
        runner.prepareCommand(folder, JSONValue::object({{u"cmd", command}}));
    std::stop_source stop;
    QTimer stopper;
    stopper.setSingleShot(true);
    QObject::connect(&stopper, &QTimer::timeout, [&stop] { stop.request_stop(); });
    if (options.stopAfter)
        stopper.start(*options.stopAfter);
    const JSONValue result =
        runToEnd(runner.runCommand(request, options.confined, !options.networkOpen, u"call"_s,
                                   u"w"_s, stop.get_token()),
                 runnerLimit);
    Run run;
    run.exitCode = static_cast<int>(result[u"exit_code"].intValue().value_or(-1));
    run.output = result[u"stdout"].stringValue().value_or(QString()).toUtf8() +
                 result[u"stderr"].stringValue().value_or(QString()).toUtf8();
    return run;
}

JSONValue SandboxRig::diffThroughRunner() const
{
    runnerTier();
    WorkspaceFolder folder;
    folder.workspaceID = u"w"_s;
    folder.path = workspace();
    return runToEnd(executor().diff(folder, JSONValue::object({}), std::nullopt, {}), runnerLimit);
}

SandboxRig::Run SandboxRig::spawn(const QStringList &arguments,
                                  const QMap<QString, QString> &environment,
                                  const QByteArray &wrapperArguments, const QByteArray &policy,
                                  int root) const
{
    // Sources are moved above the targets first: dup2 onto the same number would keep
    // close-on-exec set and the child would find nothing there.
    const auto high = [](int descriptor) {
        const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 100);
        ::close(descriptor);
        return moved;
    };
    const int argumentsPipe = high(filledPipe(wrapperArguments));
    const int policyPipe = high(filledPipe(policy));
    const int heldRoot = ::fcntl(root, F_DUPFD_CLOEXEC, 100);
    int status[2];
    ::pipe2(status, O_CLOEXEC);
    status[1] = high(status[1]);
    const QString outputPath = m_root.path() + u"/output"_s;
    const int output = high(::open(QFile::encodeName(outputPath).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    posix_spawn_file_actions_adddup2(&actions, argumentsPipe, argumentsFd);
    posix_spawn_file_actions_adddup2(&actions, policyPipe, policyFd);
    posix_spawn_file_actions_adddup2(&actions, status[1], statusFd);
    posix_spawn_file_actions_adddup2(&actions, heldRoot, rootFd);
    const QByteArray directory = QFile::encodeName(workspace());
    posix_spawn_file_actions_addchdir_np(&actions, directory.constData());

    std::vector<QByteArray> storage;
    for (const QString &argument : std::as_const(arguments))
        storage.push_back(QFile::encodeName(argument));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        storage.push_back((it.key() + u'=' + it.value()).toUtf8());
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        argv.push_back(storage[static_cast<std::size_t>(i)].data());
    argv.push_back(nullptr);
    for (std::size_t i = static_cast<std::size_t>(arguments.size()); i < storage.size(); ++i)
        envp.push_back(storage[i].data());
    envp.push_back(nullptr);

    Run result;
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(argumentsPipe);
    ::close(policyPipe);
    ::close(status[1]);
    ::close(output);
    ::close(heldRoot);
    if (spawned == 0) {
        int wait = 0;
        ::waitpid(pid, &wait, 0);
        result.exitCode = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    }
    result.status = readAll(status[0]);
    ::close(status[0]);
    result.output = readFile(outputPath);
    return result;
}

void SandboxRig::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray SandboxRig::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace velmorix::local
