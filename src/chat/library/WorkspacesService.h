#pragma once

#include "chat/library/WorkspacesServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// Workspaces over the shared API client; holds nothing but the client. Lists must come as bare
// arrays, else they are malformed; elements that do not read are left out.
class WorkspacesService final : public WorkspacesServicing
{
public:
    explicit WorkspacesService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    QCoro::Task<std::vector<CodeWorkspace>> workspaces(std::stop_token stop) override;
    // The runner is sent only when given. A reply that gives no workspace is malformed.
    QCoro::Task<CodeWorkspace> createWorkspace(QString name, std::optional<QString> runnerID,
                                               std::stop_token stop) override;
    QCoro::Task<> deleteWorkspace(QString id, std::stop_token stop) override;
    // A page below 1 asks for the first.
    QCoro::Task<std::vector<ChatInfo>> workspaceChats(QString id, int page,
                                                      std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
