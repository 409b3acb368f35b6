#pragma once

#include "chat/library/ChatAgentsServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// The chat library's agents over the shared API client; holds nothing but the client. Lists
// must come as bare arrays, else they are malformed; elements that do not read are left out.
class AgentsService final : public AgentsServicing
{
public:
    explicit AgentsService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    QCoro::Task<std::vector<ChatAgent>> agents(ChatAgent::Scope scope,
                                               std::stop_token stop) override;
    // A page below 1 asks for the first.
    QCoro::Task<std::vector<ChatInfo>> agentChats(QString id, int page,
                                                  std::stop_token stop) override;
    // The agent id travels only in the body. A reply that gives no chat is malformed.
    QCoro::Task<ChatInfo> startAgentChat(QString agentID, QString title,
                                         std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
