#include "chat/library/ChatAgentsService.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/library/ContainerChats.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<std::vector<ChatAgent>> fetchAgents(APIClient api, ChatAgent::Scope scope,
                                                std::stop_token stop)
{
    // Built before the await: GCC 12 miscompiles braced lists inside a co_await expression.
    APIRequest request = APIRequest::get(u"/api/v1/agents"_s, {{u"scope"_s, toWire(scope)}});
    const JSONValue reply = co_await api.send(std::move(request), stop);
    co_return recordsFromArray<ChatAgent>(reply);
}

QCoro::Task<ChatInfo> sendStartChat(APIClient api, QString agentID, QString title,
                                    std::stop_token stop)
{
    const JSONValue body = JSONValue::object({
        {u"chat", JSONValue::object({{u"title", title}, {u"messages", JSONValue::Array()}})},
        {u"agent_id", agentID},
    });
    const JSONValue reply = co_await api.send(
        APIRequest::json(APIRequest::Method::Post, u"/api/v1/chats/new"_s, body), stop);
    co_return requiredRecord<ChatInfo>(reply);
}

} // namespace

QCoro::Task<std::vector<ChatAgent>> AgentsService::agents(ChatAgent::Scope scope,
                                                          std::stop_token stop)
{
    return fetchAgents(m_api, scope, std::move(stop));
}

QCoro::Task<std::vector<ChatInfo>> AgentsService::agentChats(QString id, int page,
                                                             std::stop_token stop)
{
    return fetchContainerChats(m_api, u"/api/v1/agents"_s, std::move(id), page, std::move(stop));
}

QCoro::Task<ChatInfo> AgentsService::startAgentChat(QString agentID, QString title,
                                                    std::stop_token stop)
{
    return sendStartChat(m_api, std::move(agentID), std::move(title), std::move(stop));
}

} // namespace velmorix::chat
