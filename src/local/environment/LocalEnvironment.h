#pragma once

#include "core/async/TaskGroup.h"
#include "core/async/TaskHandle.h"
#include "core/auth/DeviceKey.h"
#include "core/json/JSONValue.h"
#include "local/checkpoints/CheckpointTurn.h"
#include "local/checkpoints/RollbackReport.h"
#include "local/checkpoints/TurnFileChange.h"
#include "local/environment/LocalEnvironmentConfiguration.h"
#include "local/environment/LocalEnvironmentState.h"
#include "local/environment/ScreenActions.h"
#include "local/link/DeviceActivityState.h"
#include "local/rules/PermissionRule.h"
#include "local/rules/PermissionSubject.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

namespace velmorix {
class AccessTokenProviding;
class HTTPTransport;
} // namespace velmorix

namespace velmorix::local {

class ActionExecutor;
class ApprovalBroker;
class Checkpoints;
class DeadlineTimers;
class DefaultFolderStore;
class DeviceTransport;
class Journal;
class PermissionEngine;
class ProcessRegistry;
class SeenCalls;
class WorkspaceFolders;
class WorkspaceProvisioning;
struct ActionCall;
struct ActionError;

// This computer as a device of the organisation's server: owns the device link, the folder and
// rule stores, the approval broker, the checkpoints, the journal, the registry of running
// commands and the executor, and carries every action call from its arrival to its one result.
//
// Lives on the GUI thread; its operations interleave only where they wait, and disk and process
// work runs on pool threads. Each accepted call runs as a task of its own in the call group,
// the last member, so no call resumes into a destroyed environment; after every wait a call
// looks its entry up again, since a cancel, a stop or its own end may have changed it.
class LocalEnvironment final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(velmorix::local::LocalEnvironmentState state READ state NOTIFY stateChanged)

public:
    using Configuration = LocalEnvironmentConfiguration;

    // What the interface supplies.
    struct Collaborators
    {
        std::shared_ptr<AccessTokenProviding> tokens;
        DeviceKey deviceKey;
        std::shared_ptr<WorkspaceProvisioning> provisioning;
        // None when screen control is not available: screen calls are refused.
        std::shared_ptr<ScreenActionPerforming> screen;
        std::shared_ptr<DeviceTransport> deviceTransport;
        std::shared_ptr<HTTPTransport> http;
        // The link's clock, sleeps and chance; the environment reads the same clock.
        DeviceLink::Timing timing;
        // Expiry of approval requests; a boot-time clock when none is given.
        std::shared_ptr<DeadlineTimers> approvalTimers;
    };

    // How long shutdown waits for the stopped calls to send their results.
    static constexpr std::chrono::milliseconds shutdownBound{5000};

    // Creates the storage folder (0700) and opens the stores. Throws the LocalStorageError of the
    // first step that fails; nothing is left running then.
    static QCoro::Task<std::unique_ptr<LocalEnvironment>>
    create(Configuration configuration, Collaborators collaborators, std::stop_token stop);
    ~LocalEnvironment() override;

    LocalEnvironmentState state() const { return m_state; }
    const Configuration &configuration() const { return m_configuration; }
    // The real path of the home folder.
    const QString &homePath() const { return m_homePath; }

    // Loads folders and the journal into the state, prunes old checkpoints and starts the
    // listeners once; then starts the link. A later start only starts the link again.
    QCoro::Task<> start(std::stop_token stop);
    // Stops every call, waits up to shutdownBound for them to finish (their results go to the
    // outbox), then stops the link.
    QCoro::Task<> shutdown(std::stop_token stop);

    // Marks every call cancelled, stops its command or screen task, withdraws every approval
    // request and stops every registered command.
    void stopAll();
    // The calls of the workspace but `spare` and screen calls; withdraws the workspace's
    // requests.
    void stopWorkspaceActions(const QString &workspaceID, const std::optional<QString> &spare);
    // The server cancelled a call; nothing when it is not active.
    void handleCancel(const QString &callID);
    void setScreenLocked(bool locked);
    void setScreenAvailable(bool available);

    std::optional<QString> displayPath(const std::optional<WorkspaceFolder> &folder) const;
    // By time added, then workspace.
    std::vector<WorkspaceFolder> folders() const;
    std::optional<DeviceRecord> currentDevice() const;

    // Creates a server workspace on this computer's runner and binds the folder to it.
    QCoro::Task<WorkspaceFolder> createWorkspaceForFolder(QString path, std::optional<QString> name,
                                                          FolderMode mode, std::stop_token stop);

    // The folder, rule and policy operations. An empty workspace identifier is the default
    // folder. Errors are the stores' (WorkspaceFolderError, LocalStorageError,
    // PermissionRuleError) and the provisioning's.
    QCoro::Task<QString> checkFolder(QString path);
    QCoro::Task<WorkspaceFolder> addFolder(QString path, QString workspaceID,
                                           std::optional<QString> name, FolderMode mode,
                                           std::stop_token stop);
    QCoro::Task<> removeFolder(QString workspaceID, bool deleteWorkspace, std::stop_token stop);
    QCoro::Task<> renameFolder(QString workspaceID, QString name, std::stop_token stop);
    QCoro::Task<> setMode(FolderMode mode, QString workspaceID, std::stop_token stop);
    QCoro::Task<> setNetwork(std::optional<NetworkAccess> network, QString workspaceID,
                             std::stop_token stop);
    // After the organisation policy; none for a workspace without a folder.
    QCoro::Task<std::optional<FolderMode>> folderMode(QString workspaceID);
    // Switching off takes effect at once and stops the default folder's calls, even when it
    // cannot be stored; the write error comes after.
    QCoro::Task<> setChatCommands(bool enabled, std::stop_token stop);
    QCoro::Task<> refreshFolders(std::stop_token stop);
    QCoro::Task<> forgetWorkspace(QString workspaceID, std::stop_token stop);
    std::vector<PermissionRule> rules(const QString &workspaceID) const;
    QCoro::Task<PermissionRule> addRule(PermissionRule::Effect effect,
                                        PermissionRule::Subject subject, QString workspaceID,
                                        std::stop_token stop);
    QCoro::Task<> removeRule(QString ruleID, QString workspaceID, std::stop_token stop);
    // Nothing sets the policy yet; this is its seam.
    void setPolicy(OrganizationPolicy policy);

    // The approval and checkpoint operations.
    // False when the request no longer waits.
    bool answerApproval(const QString &requestID, ApprovalAnswer answer);
    QCoro::Task<std::vector<CheckpointTurn>> checkpoints(std::optional<QString> workspaceID,
                                                         std::stop_token stop);
    QCoro::Task<std::vector<TurnFileChange>> checkpointChanges(QString checkpointID,
                                                               std::stop_token stop);
    // `force`: the person agreed to lose edits made after the turn.
    QCoro::Task<RollbackReport> rollback(QString checkpointID, bool force, std::stop_token stop);
    QCoro::Task<std::vector<JournalEntry>> recentJournal(int limit, std::stop_token stop);

Q_SIGNALS:
    // Only when the state changed.
    void stateChanged(const velmorix::local::LocalEnvironmentState &state);
    // No call is active any more.
    void callsSettled();

private:
    // One call between its acceptance and its result.
    struct ActiveCall
    {
        RunningAction action;
        std::optional<WorkspaceFolder> folder;
        std::optional<ApprovalSource> approvedBy;
        bool cancelled = false;
        std::optional<ScreenActionReport> screen;
        // The last progress message, sent again after a reconnect.
        std::optional<JSONValue> reminder;
    };
    using Result = std::variant<JSONValue, ActionError>;
    // What authorize needs to ask the person.
    struct Authorization
    {
        PermissionSubject subject;
        ApprovalRequest::Kind kind;
        QString intent;
        QString command;
        QString folder;
        std::optional<NetworkAccess> network;
    };
    struct Parts;

    explicit LocalEnvironment(Parts parts);

    ActiveCall *activeCall(const QString &callID);
    void updateState(const std::function<void(LocalEnvironmentState &)> &change);
    void refreshRunningActions();
    void startListening();
    QCoro::Task<> listenToLink(std::stop_token stop);
    QCoro::Task<> listenToApprovals(std::stop_token stop);
    QCoro::Task<> handleLinkEvent(DeviceLink::Event event, std::stop_token stop);
    QCoro::Task<> handleConnected(DeviceRecord record, std::stop_token stop);
    QCoro::Task<> reportActivityState(std::stop_token stop);
    DeviceActivityState activityState() const;
    void stopCall(const QString &callID, ActiveCall &call);
    // Sends in a task of the call group; whether it went out is not asked.
    void sendSoon(JSONValue message);
    QStringList activeCheckpoints(const QString &exceptCallID) const;

    QCoro::Task<> receiveCall(ActionCall call, std::stop_token stop);
    QCoro::Task<> runCall(ActionCall call, std::shared_ptr<std::stop_source> screenStop,
                          std::stop_token stop);
    QCoro::Task<JSONValue> performCall(ActionCall call, std::stop_token screenStop,
                                       std::stop_token stop);
    QCoro::Task<WorkspaceFolder> resolveFolder(ActionCall call, std::stop_token stop);
    QCoro::Task<JSONValue> performInFolder(ActionCall call, JSONValue arguments,
                                           WorkspaceFolder folder, std::stop_token stop);
    QCoro::Task<JSONValue> performForget(ActionCall call, std::stop_token stop);
    QCoro::Task<JSONValue> performRead(ActionCall call, JSONValue arguments, WorkspaceFolder folder,
                                       std::stop_token stop);
    QCoro::Task<JSONValue> performWrite(ActionCall call, JSONValue arguments,
                                        WorkspaceFolder folder, std::stop_token stop);
    QCoro::Task<JSONValue> performCommand(ActionCall call, JSONValue arguments,
                                          WorkspaceFolder folder, std::stop_token stop);
    QCoro::Task<> authorize(ActionCall call, WorkspaceFolder folder, Authorization asked,
                            std::stop_token stop);
    QCoro::Task<> finishCall(ActionCall call, Result result, std::optional<ActiveCall> snapshot,
                             std::optional<QString> detail, std::stop_token stop);

    QCoro::Task<JSONValue> performScreenCall(ActionCall call, JSONValue arguments,
                                             std::stop_token screenStop, std::stop_token stop);
    void reportScreenProgress(const ScreenActionProgress &progress, const QString &callID);
    static QCoro::Task<> forwardScreenProgress(QPointer<LocalEnvironment> environment,
                                               QString callID, ScreenActionProgress progress);

    Configuration m_configuration;
    std::shared_ptr<WorkspaceProvisioning> m_provisioning;
    std::shared_ptr<ScreenActionPerforming> m_screen;
    Clock m_clock;
    QString m_homePath;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<WorkspaceFolders> m_folderStore;
    std::unique_ptr<DefaultFolderStore> m_defaultFolder;
    std::unique_ptr<PermissionEngine> m_permissions;
    std::unique_ptr<ApprovalBroker> m_broker;
    std::shared_ptr<Checkpoints> m_checkpoints;
    std::unique_ptr<Journal> m_journal;
    std::shared_ptr<ProcessRegistry> m_processes;
    std::unique_ptr<ActionExecutor> m_executor;
    std::unique_ptr<SeenCalls> m_seenCalls;
    LocalEnvironmentState m_state;
    std::map<QString, ActiveCall> m_active;
    // The stop of each running screen call's performer.
    QHash<QString, std::shared_ptr<std::stop_source>> m_screenStops;
    std::optional<QStringList> m_pendingCapabilities;
    bool m_screenLocked = false;
    bool m_started = false;
    // Calls whose result is on its way to the outbox.
    int m_finishing = 0;
    std::optional<DeviceActivityState> m_reportedState;
    TaskHandle m_linkListener;
    TaskHandle m_approvalListener;
    // Last, so that dying stops every call before anything a call uses goes.
    TaskGroup m_calls;
};

} // namespace velmorix::local
