#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>

namespace velmorix::local {

// Creates and deletes the server workspaces that folders of this computer are bound to; the
// interface implements it over its workspaces service. Errors are the service's, unchanged.
class WorkspaceProvisioning
{
public:
    virtual ~WorkspaceProvisioning() = default;

    // Gives the new workspace's identifier.
    virtual QCoro::Task<QString> createWorkspace(QString name, QString runnerID,
                                                 std::stop_token stop) = 0;
    virtual QCoro::Task<> deleteWorkspace(QString workspaceID, std::stop_token stop) = 0;
};

} // namespace velmorix::local
