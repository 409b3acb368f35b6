#include "ui/appmodel/WorkspaceProvisioner.h"

#include "chat/library/WorkspacesServicing.h"

namespace velmorix::ui {

namespace {

// Not members: the provisioner may go while a request runs.
QCoro::Task<QString> createdID(std::shared_ptr<chat::WorkspacesServicing> workspaces, QString name,
                               QString runnerID, std::stop_token stop)
{
    const chat::CodeWorkspace created =
        co_await workspaces->createWorkspace(std::move(name), std::move(runnerID), stop);
    co_return QString(created.id);
}

QCoro::Task<> deleted(std::shared_ptr<chat::WorkspacesServicing> workspaces, QString workspaceID,
                      std::stop_token stop)
{
    co_await workspaces->deleteWorkspace(std::move(workspaceID), std::move(stop));
}

} // namespace

QCoro::Task<QString> WorkspaceProvisioner::createWorkspace(QString name, QString runnerID,
                                                           std::stop_token stop)
{
    return createdID(m_workspaces, std::move(name), std::move(runnerID), std::move(stop));
}

QCoro::Task<> WorkspaceProvisioner::deleteWorkspace(QString workspaceID, std::stop_token stop)
{
    return deleted(m_workspaces, std::move(workspaceID), std::move(stop));
}

} // namespace velmorix::ui
