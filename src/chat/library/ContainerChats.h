#pragma once

#include "chat/wire/ChatInfo.h"
#include "core/net/APIClient.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>
#include <vector>

namespace velmorix::chat {

// One page of the chats a project, an agent or a workspace holds: GET
// `<containerPath>/<id>/chats?page=<page>`, a bare array of chats. The id must stand as one path
// segment (ChatServiceError otherwise); a page below 1 asks for the first.
QCoro::Task<std::vector<ChatInfo>> fetchContainerChats(APIClient api, QString containerPath,
                                                       QString id, int page, std::stop_token stop);

} // namespace velmorix::chat
