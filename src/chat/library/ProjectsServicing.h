#pragma once

#include "chat/wire/ChatInfo.h"
#include "chat/wire/ChatProject.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>
#include <vector>

namespace velmorix::chat {

// The user's projects and their chats. Failures as for ChatsServicing.
class ProjectsServicing
{
public:
    virtual ~ProjectsServicing() = default;

    virtual QCoro::Task<std::vector<ChatProject>> projects(std::stop_token stop) = 0;
    // One page of the project's chats, pages counted from 1.
    virtual QCoro::Task<std::vector<ChatInfo>> projectChats(QString id, int page,
                                                            std::stop_token stop) = 0;
};

} // namespace velmorix::chat
