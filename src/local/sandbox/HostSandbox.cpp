#include "local/sandbox/HostSandbox.h"

#include "local/rules/WorkspacePath.h"
#include "local/sandbox/ControlFileGuard.h"
#include "local/sandbox/FolderScan.h"
#include "local/sandbox/SandboxEnvironment.h"
#include "local/sandbox/SandboxPolicy.h"
#include "local/sandbox/SandboxProbe.h"
#include "local/sandbox/SandboxRefusal.h"
#include "local/sandbox/SandboxSetup.h"
#include "local/sandbox/confine/ConfineFailure.h"
#include "local/sandbox/confine/Confinement.h"
#include "local/sandbox/confine/Landlock.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "local/support/PosixError.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::local {

// The tier in force, probed on first use and again after it failed a run.
class HostSandbox::TierState
{
public:
    explicit TierState(SandboxProbe probe) : m_probe(std::move(probe)) {}

    SandboxTier current()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_tier)
            m_tier = m_probe.probe();
        return *m_tier;
    }

    // Only the tier that failed is dropped: another run may have probed anew meanwhile.
    void failed(SandboxTier tier)
    {
        const std::lock_guard lock(m_mutex);
        if (m_tier == tier)
            m_tier.reset();
    }

    // Adds the system call filter, built once for each set of options: libseccomp takes longer
    // to build it than the rest of a confined start. When it cannot be built here the launcher
    // builds it, or refuses.
    void addFilter(sandbox::ConfinePolicy &policy)
    {
        const int abi = sandbox::landlock::abiVersion();
        const sandbox::SeccompOptions options = sandbox::seccompOptions(policy, abi);
        const std::lock_guard lock(m_mutex);
        for (const Filter &filter : m_filters) {
            if (filter.options == options && filter.abi == abi) {
                policy.filter = filter.program;
                policy.filterAbi = abi;
                return;
            }
        }
        try {
            m_filters.push_back({options, abi, sandbox::compileSeccompFilter(options)});
        } catch (const sandbox::ConfineFailure &) {
            return;
        }
        policy.filter = m_filters.back().program;
        policy.filterAbi = abi;
    }

private:
    struct Filter
    {
        sandbox::SeccompOptions options;
        int abi = 0;
        std::string program;
    };

    const SandboxProbe m_probe;
    std::mutex m_mutex;
    std::optional<SandboxTier> m_tier;
    std::vector<Filter> m_filters;
};

namespace {

ActionError preparationFailure(const QString &reason)
{
    return ActionError(ActionError::Code::Internal,
                       u"Не удалось подготовить песочницу для команды: "_s + reason + u'.');
}

// What the run may change: the working folder itself (a command), held open so the wrapper binds
// or grants the descriptor, never the path; or another folder, with the working folder only read
// (git), where nothing needs holding still but its hidden entries.
struct Folders
{
    QString root;
    std::shared_ptr<const Descriptor> held;
    FolderScan scan;
};

Folders foldersOf(const SandboxRequest &request)
{
    const WorkspaceRoot hidden = WorkspacePath::resolveRoot(request.hiddenRoot);
    FolderScan scan = FolderScan::scan(hidden.folder, hidden.path, request.hiddenRules);
    if (request.workspace == request.hiddenRoot)
        return {hidden.path, std::make_shared<const Descriptor>(hidden.folder.duplicate()),
                std::move(scan)};
    const auto workspace = realPath(request.workspace);
    if (!workspace)
        throw PosixError(ENOENT);
    FolderScan readOnly;
    readOnly.hidden = std::move(scan.hidden);
    return {*workspace, nullptr, std::move(readOnly)};
}

} // namespace

HostSandbox::HostSandbox(QString launcher, QString cacheFolder, QStringList protectedPaths,
                         QString bubblewrap)
    : m_cacheFolder(std::move(cacheFolder)), m_protectedPaths(std::move(protectedPaths)),
      m_state(std::make_shared<TierState>(SandboxProbe(std::move(launcher), std::move(bubblewrap))))
{}

SandboxTier HostSandbox::currentTier() const
{
    return m_state->current();
}

QString HostSandbox::tier() const
{
    return sandboxTierName(currentTier());
}

SandboxPlan HostSandbox::plan(const SandboxRequest &request) const
{
    const SandboxTier tier = currentTier();
    if (tier == SandboxTier::None)
        throw sandboxRefusal::noTier();

    SandboxPlan plan;
    std::optional<ControlFileGuard> guard;
    std::shared_ptr<const Descriptor> held;
    try {
        Folders folders = foldersOf(request);
        held = folders.held;
        SandboxSetup setup;
        setup.tier = tier;
        setup.root = folders.root;
        setup.rootDescriptor = held ? folderDescriptor : -1;
        setup.workingDirectory =
            request.workingDirectory.isEmpty() ? folders.root : request.workingDirectory;
        setup.networkOpen = request.network == NetworkAccess::Open;
        setup.host = SandboxHostFacts::gather(m_protectedPaths);
        setup.folder = std::move(folders.scan);
        setup.scratch = SandboxScratch::forFolder(m_cacheFolder, folders.root);
        setup.scratch.create();
        setup.environment = sandboxEnvironment::base(request.environment, setup.scratch, tier);
        for (auto it = request.callEnvironment.cbegin(); it != request.callEnvironment.cend(); ++it)
            setup.environment.insert(it.key(), it.value());

        sandbox::ConfinePolicy confinement = sandboxPolicy::confinePolicy(setup);
        m_state->addFilter(confinement);
        const std::string wire = confinement.serialize();
        plan.policy = QByteArray(wire.data(), static_cast<qsizetype>(wire.size()));
        if (held)
            plan.inherited.push_back({folderDescriptor, held, {}});
        if (tier == SandboxTier::Bubblewrap) {
            plan.wrapper = sandboxPolicy::wrapperPrefix(tier, argumentsDescriptor) << u"--"_s;
            plan.inherited.push_back(
                {argumentsDescriptor, nullptr, sandboxPolicy::bubblewrapArguments(setup)});
            // Bubblewrap sets the command's environment from its arguments; its own stays empty.
            plan.environment = QMap<QString, QString>();
        } else {
            plan.environment = setup.environment;
            // Landlock cannot make single files of the writable folder read-only: they are put
            // back after the run instead.
            if (held)
                guard = ControlFileGuard::take(*held);
        }
    } catch (const PosixError &error) {
        throw preparationFailure(QString::fromLocal8Bit(std::strerror(error.code)));
    } catch (const LocalStorageError &error) {
        throw preparationFailure(error.reason.isEmpty() ? error.path : error.reason);
    }

    plan.finished = [state = m_state, tier, guard = std::move(guard), held](bool launcherFailed) {
        if (launcherFailed)
            state->failed(tier);
        if (guard)
            guard->restore(*held);
    };
    return plan;
}

} // namespace velmorix::local
