#pragma once

#include "local/environment/WorkspaceProvisioning.h"

#include <memory>

namespace velmorix::chat {
class WorkspacesServicing;
}

namespace velmorix::ui {

// The local environment's way to the server's coding workspaces: a workspace for a folder of this
// computer is created on its runner and deleted again through the session's workspaces service.
// Adds nothing of its own: every error of the service reaches the environment unchanged.
class WorkspaceProvisioner final : public local::WorkspaceProvisioning
{
public:
    explicit WorkspaceProvisioner(std::shared_ptr<chat::WorkspacesServicing> workspaces)
        : m_workspaces(std::move(workspaces))
    {}

    // The new workspace's identifier; the rest of the record is dropped.
    QCoro::Task<QString> createWorkspace(QString name, QString runnerID,
                                         std::stop_token stop) override;
    QCoro::Task<> deleteWorkspace(QString workspaceID, std::stop_token stop) override;

private:
    std::shared_ptr<chat::WorkspacesServicing> m_workspaces;
};

} // namespace velmorix::ui
