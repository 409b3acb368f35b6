#pragma once

#include "core/async/Clock.h"
#include "local/rules/WorkspaceFolder.h"

#include <QCoro/QCoroTask>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::local {

// The folders of this computer bound to server workspaces, at most one per workspace, kept in
// "folders.json". Every change is written whole off the GUI thread, one at a time; memory changes
// only once the write returned. Failures: WorkspaceFolderError, LocalStorageError, and
// CancellationError while a change waits for an earlier one.
class WorkspaceFolders
{
public:
    // A missing file gives no folders; a file that cannot be read or does not decode throws
    // LocalStorageError. The protected paths are taken through their real paths.
    static QCoro::Task<std::unique_ptr<WorkspaceFolders>>
    open(QString file, QString homePath, QStringList protectedPaths, Clock clock = liveClock());

    // By time added, then by workspace identifier.
    std::vector<WorkspaceFolder> allFolders() const;
    std::optional<WorkspaceFolder> folder(const QString &workspaceID) const;
    const QString &homePath() const;
    const QStringList &protectedPaths() const;

    // The folder test with this store's home and protected paths, off the GUI thread.
    QCoro::Task<QString> checkFolderPath(QString path) const;

    QCoro::Task<WorkspaceFolder> add(QString workspaceID, QString name, QString path,
                                     FolderMode mode, std::stop_token stop);
    QCoro::Task<std::optional<WorkspaceFolder>> remove(QString workspaceID, std::stop_token stop);
    QCoro::Task<WorkspaceFolder> rename(QString workspaceID, QString name, std::stop_token stop);
    QCoro::Task<WorkspaceFolder> setMode(FolderMode mode, QString workspaceID,
                                         std::stop_token stop);
    QCoro::Task<WorkspaceFolder> setNetwork(std::optional<NetworkAccess> network,
                                            QString workspaceID, std::stop_token stop);

    // Whether an identifier may name a workspace: an ASCII letter or digit, then up to 127 ASCII
    // letters, digits, ".", "_" or "-".
    static bool isValidWorkspaceID(const QString &workspaceID);

    struct State;
    explicit WorkspaceFolders(std::shared_ptr<State> state);
    ~WorkspaceFolders();

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
