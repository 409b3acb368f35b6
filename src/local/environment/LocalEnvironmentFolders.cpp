#include "core/async/CancellationError.h"
#include "local/checkpoints/Checkpoints.h"
#include "local/checkpoints/Journal.h"
#include "local/environment/LocalEnvironment.h"
#include "local/environment/LocalEnvironmentError.h"
#include "local/environment/WorkspaceProvisioning.h"
#include "local/rules/ApprovalBroker.h"
#include "local/rules/DefaultFolderStore.h"
#include "local/rules/PermissionEngine.h"
#include "local/rules/WorkspaceFolderError.h"
#include "local/rules/WorkspaceFolders.h"
#include "local/support/LocalStorageError.h"

#include <QtCore/QFileInfo>

namespace velmorix::local {

namespace {

// The last name of the path as it was passed, not of where it leads.
QString lastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

} // namespace

// A folder with a new workspace -------------------------------------------------------------------

QCoro::Task<WorkspaceFolder> LocalEnvironment::createWorkspaceForFolder(QString path,
                                                                        std::optional<QString> name,
                                                                        FolderMode mode,
                                                                        std::stop_token stop)
{
    const std::optional<DeviceRecord> record = m_link->validRecord();
    if (!record || !record->runnerID)
        throw LocalEnvironmentError(LocalEnvironmentError::Case::DeviceNotRegistered);
    const QString realPath = co_await m_folderStore->checkFolderPath(path);
    throwIfStopped(stop);
    const QString workspaceName = name.value_or(lastComponent(path));
    const std::shared_ptr<WorkspaceProvisioning> provisioning = m_provisioning;
    const QString workspaceID =
        co_await provisioning->createWorkspace(workspaceName, *record->runnerID, stop);

    std::exception_ptr storing;
    WorkspaceFolder folder;
    try {
        folder = co_await m_folderStore->add(workspaceID, workspaceName, realPath, mode, stop);
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        storing = std::current_exception();
    }
    if (storing) {
        // Not left behind on the server without a folder; a failed deletion changes nothing.
        try {
            co_await provisioning->deleteWorkspace(workspaceID, stop);
        } catch (const CancellationError &) {
            throw;
        } catch (...) {
        }
        std::rethrow_exception(storing);
    }
    co_await refreshFolders(stop);
    co_return folder;
}

// Folders
// -------------------------------------------------------------------------------------------

QCoro::Task<QString> LocalEnvironment::checkFolder(QString path)
{
    QString real = co_await m_folderStore->checkFolderPath(std::move(path));
    co_return real;
}

QCoro::Task<WorkspaceFolder> LocalEnvironment::addFolder(QString path, QString workspaceID,
                                                         std::optional<QString> name,
                                                         FolderMode mode, std::stop_token stop)
{
    const QString realPath = co_await m_folderStore->checkFolderPath(path);
    throwIfStopped(stop);
    const QString folderName = name.value_or(lastComponent(path));
    WorkspaceFolder folder =
        co_await m_folderStore->add(std::move(workspaceID), folderName, realPath, mode, stop);
    co_await refreshFolders(stop);
    co_return folder;
}

QCoro::Task<> LocalEnvironment::removeFolder(QString workspaceID, bool deleteWorkspace,
                                             std::stop_token stop)
{
    if (workspaceID.isEmpty())
        throw WorkspaceFolderError(WorkspaceFolderError::Case::DefaultFolder);
    co_await forgetWorkspace(workspaceID, stop);
    if (deleteWorkspace) {
        const std::shared_ptr<WorkspaceProvisioning> provisioning = m_provisioning;
        co_await provisioning->deleteWorkspace(std::move(workspaceID), stop);
    }
}

QCoro::Task<> LocalEnvironment::renameFolder(QString workspaceID, QString name,
                                             std::stop_token stop)
{
    co_await m_folderStore->rename(std::move(workspaceID), std::move(name), stop);
    co_await refreshFolders(stop);
}

QCoro::Task<> LocalEnvironment::setMode(FolderMode mode, QString workspaceID, std::stop_token stop)
{
    if (workspaceID.isEmpty())
        co_await m_defaultFolder->setMode(mode, stop);
    else
        co_await m_folderStore->setMode(mode, std::move(workspaceID), stop);
    co_await refreshFolders(stop);
}

QCoro::Task<> LocalEnvironment::setNetwork(std::optional<NetworkAccess> network,
                                           QString workspaceID, std::stop_token stop)
{
    if (workspaceID.isEmpty())
        co_await m_defaultFolder->setNetwork(network, stop);
    else
        co_await m_folderStore->setNetwork(network, std::move(workspaceID), stop);
    co_await refreshFolders(stop);
}

QCoro::Task<std::optional<FolderMode>> LocalEnvironment::folderMode(QString workspaceID)
{
    if (workspaceID.isEmpty()) {
        const WorkspaceFolder folder = co_await m_defaultFolder->folder();
        co_return m_permissions->policy().clampMode(folder.mode);
    }
    const std::optional<WorkspaceFolder> folder = m_folderStore->folder(workspaceID);
    if (!folder)
        co_return std::nullopt;
    co_return m_permissions->policy().clampMode(folder->mode);
}

QCoro::Task<> LocalEnvironment::setChatCommands(bool enabled, std::stop_token stop)
{
    std::exception_ptr failure;
    if (m_defaultFolder->settings().isEnabled != enabled) {
        try {
            // Switching off holds from this moment, whether or not it can be stored.
            co_await m_defaultFolder->setEnabled(enabled, stop);
        } catch (const LocalStorageError &) {
            failure = std::current_exception();
        }
    }
    if (!enabled)
        stopWorkspaceActions(DefaultFolder::workspaceID, std::nullopt);
    co_await refreshFolders(stop);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> LocalEnvironment::refreshFolders(std::stop_token stop)
{
    std::vector<WorkspaceFolder> folders = m_folderStore->allFolders();
    const WorkspaceFolder defaultFolder = co_await m_defaultFolder->folder();
    throwIfStopped(stop);
    const bool enabled = m_defaultFolder->settings().isEnabled;
    updateState([&](LocalEnvironmentState &state) {
        state.folders = std::move(folders);
        state.defaultFolder = defaultFolder;
        state.allowsChatCommands = enabled;
    });
}

QCoro::Task<> LocalEnvironment::forgetWorkspace(QString workspaceID, std::stop_token stop)
{
    stopWorkspaceActions(workspaceID, std::nullopt);
    co_await m_folderStore->remove(workspaceID, stop);
    co_await m_permissions->removeAllRules(workspaceID, stop);
    co_await refreshFolders(stop);
}

// Rules and policy
// ----------------------------------------------------------------------------------

std::vector<PermissionRule> LocalEnvironment::rules(const QString &workspaceID) const
{
    return m_permissions->rules(workspaceID);
}

QCoro::Task<PermissionRule> LocalEnvironment::addRule(PermissionRule::Effect effect,
                                                      PermissionRule::Subject subject,
                                                      QString workspaceID, std::stop_token stop)
{
    PermissionRule rule =
        co_await m_permissions->addRule(effect, std::move(subject), std::move(workspaceID), stop);
    co_return rule;
}

QCoro::Task<> LocalEnvironment::removeRule(QString ruleID, QString workspaceID,
                                           std::stop_token stop)
{
    co_await m_permissions->removeRule(std::move(ruleID), std::move(workspaceID), stop);
}

void LocalEnvironment::setPolicy(OrganizationPolicy policy)
{
    m_permissions->setPolicy(std::move(policy));
}

// Approvals, checkpoints and the journal
// ------------------------------------------------------------

bool LocalEnvironment::answerApproval(const QString &requestID, ApprovalAnswer answer)
{
    return m_broker->resolve(requestID, answer);
}

QCoro::Task<std::vector<CheckpointTurn>>
LocalEnvironment::checkpoints(std::optional<QString> workspaceID, std::stop_token stop)
{
    const std::shared_ptr<Checkpoints> store = m_checkpoints;
    std::vector<CheckpointTurn> turns = co_await store->turns(std::move(workspaceID), stop);
    co_return turns;
}

QCoro::Task<std::vector<TurnFileChange>> LocalEnvironment::checkpointChanges(QString checkpointID,
                                                                             std::stop_token stop)
{
    const std::shared_ptr<Checkpoints> store = m_checkpoints;
    std::vector<TurnFileChange> changes = co_await store->changes(std::move(checkpointID), stop);
    co_return changes;
}

QCoro::Task<RollbackReport> LocalEnvironment::rollback(QString checkpointID, bool force,
                                                       std::stop_token stop)
{
    const std::shared_ptr<Checkpoints> store = m_checkpoints;
    RollbackReport report = co_await store->rollback(std::move(checkpointID), force, stop);
    co_return report;
}

QCoro::Task<std::vector<JournalEntry>> LocalEnvironment::recentJournal(int limit,
                                                                       std::stop_token stop)
{
    if (limit < 1)
        co_return std::vector<JournalEntry>();
    std::vector<JournalEntry> entries = co_await m_journal->recent(limit, stop);
    co_return entries;
}

} // namespace velmorix::local
