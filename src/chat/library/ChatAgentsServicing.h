#pragma once

#include "chat/wire/ChatAgent.h"
#include "chat/wire/ChatInfo.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>
#include <vector>

// The chat library's view of agents: listing them, their chats, and starting a chat with one.
// It lives in its own namespace because the agents section has a service and an interface of
// the same names that do much more; the file names carry the namespace for the same reason.
namespace velmorix::chat {

// Failures as for ChatsServicing.
class AgentsServicing
{
public:
    virtual ~AgentsServicing() = default;

    virtual QCoro::Task<std::vector<ChatAgent>> agents(ChatAgent::Scope scope,
                                                       std::stop_token stop) = 0;
    // One page of the agent's chats, pages counted from 1.
    virtual QCoro::Task<std::vector<ChatInfo>> agentChats(QString id, int page,
                                                          std::stop_token stop) = 0;
    // A new chat held with the agent.
    virtual QCoro::Task<ChatInfo> startAgentChat(QString agentID, QString title,
                                                 std::stop_token stop) = 0;
};

} // namespace velmorix::chat
