#pragma once

#include "chat/wire/ChatInfo.h"
#include "chat/wire/CodeWorkspace.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::chat {

// Coding workspaces on runner machines and their chats. Failures as for ChatsServicing.
class WorkspacesServicing
{
public:
    virtual ~WorkspacesServicing() = default;

    virtual QCoro::Task<std::vector<CodeWorkspace>> workspaces(std::stop_token stop) = 0;
    virtual QCoro::Task<CodeWorkspace>
    createWorkspace(QString name, std::optional<QString> runnerID, std::stop_token stop) = 0;
    virtual QCoro::Task<> deleteWorkspace(QString id, std::stop_token stop) = 0;
    // One page of the workspace's chats, pages counted from 1.
    virtual QCoro::Task<std::vector<ChatInfo>> workspaceChats(QString id, int page,
                                                              std::stop_token stop) = 0;
};

} // namespace velmorix::chat
