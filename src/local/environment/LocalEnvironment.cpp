#include "local/environment/LocalEnvironment.h"

#include "core/async/AwaitSignal.h"
#include "core/async/CancellationError.h"
#include "local/checkpoints/CheckpointError.h"
#include "local/checkpoints/Checkpoints.h"
#include "local/checkpoints/Journal.h"
#include "local/environment/SeenCalls.h"
#include "local/environment/WorkspaceProvisioning.h"
#include "local/exec/ActionExecutor.h"
#include "local/exec/ProcessRegistry.h"
#include "local/exec/SandboxLaunch.h"
#include "local/link/LinkMessages.h"
#include "local/link/Outbox.h"
#include "local/rules/ApprovalBroker.h"
#include "local/rules/BootTimeDeadlineTimers.h"
#include "local/rules/DefaultFolderStore.h"
#include "local/rules/PermissionEngine.h"
#include "local/rules/WorkspaceFolders.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local {

struct LocalEnvironment::Parts
{
    Configuration configuration;
    // Always set by create(); a device key has no empty value.
    std::optional<Collaborators> collaborators;
    QString homePath;
    QStringList protectedPaths;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<WorkspaceFolders> folderStore;
    std::unique_ptr<DefaultFolderStore> defaultFolder;
    std::unique_ptr<PermissionEngine> permissions;
    std::shared_ptr<Checkpoints> checkpoints;
    std::unique_ptr<Journal> journal;
    std::unique_ptr<SeenCalls> seenCalls;
};

namespace {

// The place of each store in the storage folder.
QString inStorage(const QString &storage, const QString &name)
{
    return QDir(storage).filePath(name);
}

// The calls remembered for one server and user, beside that account's outbox.
QString seenCallsFile(const LocalEnvironmentConfiguration &configuration)
{
    const QString account =
        QFileInfo(Outbox::directoryFor(configuration.storageDirectory, configuration.server,
                                       configuration.userID))
            .fileName();
    return inStorage(configuration.storageDirectory, u"seen-calls/"_s + account + u".json"_s);
}

} // namespace

QCoro::Task<std::unique_ptr<LocalEnvironment>> LocalEnvironment::create(Configuration configuration,
                                                                        Collaborators collaborators,
                                                                        std::stop_token stop)
{
    Parts parts;
    const QString storage = configuration.storageDirectory;
    const QString home = configuration.homeDirectory;
    const ProtectedPathPlaces places = configuration.protectedPlaces;
    const QStringList temporary = configuration.temporaryDirectories;
    std::function<void()> prepare = [&parts, storage, home, places, temporary] {
        localStorage::createPrivateDirectory(storage);
        parts.homePath = resolvedRealPath(home);
        parts.protectedPaths = local::protectedPaths(places);
        // The stores' own folder is closed to commands and can never be chosen as a folder.
        const QString storageReal = resolvedRealPath(storage);
        if (!parts.protectedPaths.contains(storageReal))
            parts.protectedPaths.append(storageReal);
        for (const QString &folder : temporary) {
            try {
                localStorage::createPrivateDirectory(folder);
            } catch (const LocalStorageError &) {
                // Only git's comparisons need it; they report their own failure.
            }
        }
    };
    co_await runOffThread(std::move(prepare));
    throwIfStopped(stop);

    if (!collaborators.approvalTimers)
        collaborators.approvalTimers = std::make_shared<BootTimeDeadlineTimers>();
    const Clock clock = collaborators.timing.clock;

    DeviceLink::Configuration linkConfiguration{configuration.server,
                                                configuration.userID,
                                                configuration.device,
                                                configuration.reconnect,
                                                20.0,
                                                25.0};
    parts.link = std::make_unique<DeviceLink>(
        std::move(linkConfiguration), collaborators.tokens, collaborators.deviceKey,
        collaborators.deviceTransport, collaborators.http, storage, collaborators.timing);
    parts.folderStore = co_await WorkspaceFolders::open(
        inStorage(storage, u"folders.json"_s), parts.homePath, parts.protectedPaths, clock);
    throwIfStopped(stop);
    parts.defaultFolder = co_await DefaultFolderStore::open(
        inStorage(storage, u"default-folder.json"_s), parts.homePath, parts.protectedPaths);
    throwIfStopped(stop);
    parts.permissions = co_await PermissionEngine::open(inStorage(storage, u"rules.json"_s),
                                                        configuration.policy, clock);
    throwIfStopped(stop);
    parts.checkpoints = std::make_shared<Checkpoints>(inStorage(storage, u"checkpoints"_s), 604800,
                                                      536870912, 52428800);
    parts.journal =
        std::make_unique<Journal>(inStorage(storage, u"journal"_s), configuration.timeZone);
    parts.seenCalls = co_await SeenCalls::open(seenCallsFile(configuration), clock());
    throwIfStopped(stop);

    parts.configuration = std::move(configuration);
    parts.collaborators.emplace(std::move(collaborators));
    co_return std::unique_ptr<LocalEnvironment>(new LocalEnvironment(std::move(parts)));
}

LocalEnvironment::LocalEnvironment(Parts parts)
    : m_configuration(std::move(parts.configuration)),
      m_provisioning(std::move(parts.collaborators->provisioning)),
      m_screen(std::move(parts.collaborators->screen)), m_clock(parts.collaborators->timing.clock),
      m_homePath(std::move(parts.homePath)), m_link(std::move(parts.link)),
      m_folderStore(std::move(parts.folderStore)), m_defaultFolder(std::move(parts.defaultFolder)),
      m_permissions(std::move(parts.permissions)),
      m_broker(std::make_unique<ApprovalBroker>(parts.collaborators->approvalTimers)),
      m_checkpoints(std::move(parts.checkpoints)), m_journal(std::move(parts.journal)),
      m_processes(std::make_shared<ProcessRegistry>()), m_seenCalls(std::move(parts.seenCalls))
{
    ActionExecutor::Configuration executor;
    executor.appVersion = m_configuration.device.appVersion;
    executor.homePath = m_homePath;
    executor.baseEnvironment = m_configuration.commandEnvironment;
    executor.temporaryDirectories = m_configuration.temporaryDirectories;
    executor.gitPath = m_configuration.gitPath;
    executor.launcherPath = m_configuration.launcherPath;
    std::shared_ptr<const SandboxLaunch> sandbox = m_configuration.sandbox;
    if (!sandbox)
        sandbox = std::make_shared<UnavailableSandbox>();
    m_executor = std::make_unique<ActionExecutor>(std::move(executor), m_processes, m_checkpoints,
                                                  std::move(sandbox));
}

LocalEnvironment::~LocalEnvironment()
{
    // Calls first, then listeners: nothing resumes into what goes next.
    m_calls.cancelAll();
    for (const std::shared_ptr<std::stop_source> &screen : std::as_const(m_screenStops))
        screen->request_stop();
    m_linkListener.cancel();
    m_approvalListener.cancel();
    // A command still running must not outlive the program's interest in it.
    m_processes->stopAll();
}

// State ---------------------------------------------------------------------------------------

LocalEnvironment::ActiveCall *LocalEnvironment::activeCall(const QString &callID)
{
    const auto found = m_active.find(callID);
    return found == m_active.end() ? nullptr : &found->second;
}

void LocalEnvironment::updateState(const std::function<void(LocalEnvironmentState &)> &change)
{
    LocalEnvironmentState next = m_state;
    change(next);
    next.runningActions.clear();
    for (const auto &[id, call] : m_active)
        next.runningActions.push_back(call.action);
    std::stable_sort(next.runningActions.begin(), next.runningActions.end(),
                     [](const RunningAction &a, const RunningAction &b) {
                         if (a.startedAt != b.startedAt)
                             return a.startedAt < b.startedAt;
                         return a.id < b.id;
                     });
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void LocalEnvironment::refreshRunningActions()
{
    updateState([](LocalEnvironmentState &) {});
}

std::optional<QString>
LocalEnvironment::displayPath(const std::optional<WorkspaceFolder> &folder) const
{
    if (!folder)
        return std::nullopt;
    return abbreviatedPath(folder->path, m_homePath);
}

std::vector<WorkspaceFolder> LocalEnvironment::folders() const
{
    return m_folderStore->allFolders();
}

std::optional<DeviceRecord> LocalEnvironment::currentDevice() const
{
    return m_link->validRecord();
}

// Start and shutdown ----------------------------------------------------------------------------

QCoro::Task<> LocalEnvironment::start(std::stop_token stop)
{
    if (!m_started) {
        m_started = true;
        m_state.folders = m_folderStore->allFolders();
        const WorkspaceFolder defaultFolder = co_await m_defaultFolder->folder();
        throwIfStopped(stop);
        m_state.defaultFolder = defaultFolder;
        m_state.allowsChatCommands = m_defaultFolder->settings().isEnabled;
        m_state.recentJournal = co_await m_journal->recent(m_configuration.journalPreview, stop);
        throwIfStopped(stop);
        m_state.device = m_link->validRecord();
        try {
            co_await m_checkpoints->prune(m_clock(), {}, stop);
        } catch (const CancellationError &) {
            throw;
        } catch (const std::exception &) {
            // Old checkpoints stay until the next prune; the start goes on.
        }
        throwIfStopped(stop);
        startListening();
    }
    m_link->start();
}

QCoro::Task<> LocalEnvironment::shutdown(std::stop_token stop)
{
    stopAll();
    QElapsedTimer waited;
    waited.start();
    while (!m_active.empty() || m_finishing > 0) {
        const auto left = shutdownBound - std::chrono::milliseconds(waited.elapsed());
        if (left <= std::chrono::milliseconds(0))
            break;
        co_await awaitSignal(this, &LocalEnvironment::callsSettled, stop, left);
    }
    m_link->stop();
}

// Listeners -----------------------------------------------------------------------------------

void LocalEnvironment::startListening()
{
    connect(m_link.get(), &DeviceLink::stateChanged, this, [this](const LinkState &link) {
        const std::optional<DeviceRecord> record = m_link->validRecord();
        updateState([&](LocalEnvironmentState &state) {
            state.link = link;
            state.device = record;
        });
    });
    const LinkState current = m_link->state();
    const std::optional<DeviceRecord> record = m_link->validRecord();
    updateState([&](LocalEnvironmentState &state) {
        state.link = current;
        state.device = record;
    });
    m_linkListener =
        TaskHandle::start([this](std::stop_token stop) { return listenToLink(std::move(stop)); });
    m_approvalListener = TaskHandle::start(
        [this](std::stop_token stop) { return listenToApprovals(std::move(stop)); });
}

QCoro::Task<> LocalEnvironment::listenToLink(std::stop_token stop)
{
    while (true) {
        std::optional<DeviceLink::Event> event = co_await m_link->events().next(stop);
        if (!event)
            co_return;
        co_await handleLinkEvent(std::move(*event), stop);
    }
}

QCoro::Task<> LocalEnvironment::listenToApprovals(std::stop_token stop)
{
    ApprovalUpdates updates = m_broker->updates();
    while (true) {
        std::optional<std::vector<ApprovalRequest>> pending = co_await updates.next(stop);
        if (!pending)
            co_return;
        updateState([&](LocalEnvironmentState &state) { state.pendingRequests = *pending; });
    }
}

// Link events and the activity state ----------------------------------------------------------

QCoro::Task<> LocalEnvironment::handleLinkEvent(DeviceLink::Event event, std::stop_token stop)
{
    if (auto *call = std::get_if<ActionCall>(&event)) {
        co_await receiveCall(std::move(*call), stop);
    } else if (const auto *cancel = std::get_if<DeviceLink::Cancel>(&event)) {
        handleCancel(cancel->callID);
    } else if (auto *connected = std::get_if<DeviceLink::Connected>(&event)) {
        co_await handleConnected(std::move(connected->record), stop);
    }
}

QCoro::Task<> LocalEnvironment::handleConnected(DeviceRecord record, std::stop_token stop)
{
    updateState([&](LocalEnvironmentState &state) { state.device = record; });
    m_reportedState.reset();
    co_await reportActivityState(stop);
    throwIfStopped(stop);
    const std::vector<ApprovalRequest> pending = m_broker->pendingRequests();
    for (const ApprovalRequest &request : pending) {
        co_await m_link->sendNow(linkMessages::progressWaiting(request.callID, request.jsonValue()),
                                 stop);
        throwIfStopped(stop);
    }
    std::vector<JSONValue> reminders;
    for (const auto &[id, call] : m_active) {
        if (call.reminder)
            reminders.push_back(*call.reminder);
    }
    for (JSONValue &reminder : reminders)
        co_await m_link->sendNow(std::move(reminder), stop);
}

DeviceActivityState LocalEnvironment::activityState() const
{
    if (m_screenLocked)
        return DeviceActivityState::Locked;
    return m_active.empty() ? DeviceActivityState::Online : DeviceActivityState::Busy;
}

QCoro::Task<> LocalEnvironment::reportActivityState(std::stop_token stop)
{
    const DeviceActivityState now = activityState();
    if (m_reportedState == now)
        co_return;
    const bool sent = co_await m_link->sendNow(linkMessages::state(now), stop);
    throwIfStopped(stop);
    if (sent)
        m_reportedState = now;
}

void LocalEnvironment::sendSoon(JSONValue message)
{
    m_calls.run([this, message = std::move(message)](std::stop_token stop) -> QCoro::Task<> {
        co_await m_link->sendNow(message, stop);
    });
}

void LocalEnvironment::setScreenLocked(bool locked)
{
    m_screenLocked = locked;
    m_calls.run(
        [this](std::stop_token stop) -> QCoro::Task<> { co_await reportActivityState(stop); });
}

void LocalEnvironment::setScreenAvailable(bool available)
{
    QStringList capabilities;
    for (const QString &capability : std::as_const(m_configuration.device.capabilities)) {
        if (capability != ScreenActions::capability)
            capabilities.append(capability);
    }
    if (available)
        capabilities.append(ScreenActions::capability);
    m_pendingCapabilities = capabilities;
    if (m_active.empty()) {
        m_pendingCapabilities.reset();
        m_link->updateCapabilities(capabilities);
    }
}

// Stopping --------------------------------------------------------------------------------------

void LocalEnvironment::stopCall(const QString &callID, ActiveCall &call)
{
    call.cancelled = true;
    m_processes->stopCall(callID);
}

void LocalEnvironment::handleCancel(const QString &callID)
{
    ActiveCall *call = activeCall(callID);
    if (call == nullptr)
        return;
    stopCall(callID, *call);
    if (const auto screen = m_screenStops.constFind(callID); screen != m_screenStops.cend())
        (*screen)->request_stop();
    m_broker->cancel(callID);
}

void LocalEnvironment::stopWorkspaceActions(const QString &workspaceID,
                                            const std::optional<QString> &spare)
{
    for (auto &[id, call] : m_active) {
        if (call.action.workspaceID != workspaceID || id == spare ||
            ScreenActions::isScreenAction(call.action.action))
            continue;
        stopCall(id, call);
    }
    m_broker->cancelWorkspace(workspaceID);
}

void LocalEnvironment::stopAll()
{
    for (auto &[id, call] : m_active) {
        stopCall(id, call);
        if (const auto screen = m_screenStops.constFind(id); screen != m_screenStops.cend())
            (*screen)->request_stop();
    }
    m_broker->cancelAll();
    m_processes->stopAll();
}

QStringList LocalEnvironment::activeCheckpoints(const QString &exceptCallID) const
{
    QStringList ids;
    for (const auto &[id, call] : m_active) {
        if (id == exceptCallID || call.action.action != "write_file"_L1)
            continue;
        ids.append(Checkpoints::checkpointID(call.action.workspaceID, call.action.turnID, id));
    }
    return ids;
}

} // namespace velmorix::local
