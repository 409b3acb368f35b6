#pragma once

#include "chat/wire/ChatHistoryPage.h"
#include "chat/wire/ChatInfo.h"
#include "chat/wire/ChatStatus.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::chat {

// The server's chats: the list, statuses, history pages and the user's edits. Every operation
// may fail with the API client's errors, and one that puts a chat id into a path with
// ChatServiceError before anything is sent; a stop request ends it with CancellationError.
class ChatsServicing
{
public:
    virtual ~ChatsServicing() = default;

    // Pinned chats included.
    virtual QCoro::Task<std::vector<ChatInfo>> listChats(std::stop_token stop) = 0;
    // Statuses by chat id, of the chats the server named. Asked in batches, one after another;
    // when any batch fails the whole call fails and nothing is kept.
    virtual QCoro::Task<QHash<QString, ChatStatus>> chatStatuses(QStringList ids,
                                                                 std::stop_token stop) = 0;
    // The newest `limit` (1 to 100) stored messages, or those before the cursor.
    virtual QCoro::Task<ChatHistoryPage> chat(QString id, int limit, std::optional<QString> before,
                                              std::stop_token stop) = 0;
    virtual QCoro::Task<> renameChat(QString id, QString title, std::stop_token stop) = 0;
    virtual QCoro::Task<> deleteChat(QString id, std::stop_token stop) = 0;
    // The server flips the pin; gives the state it now holds.
    virtual QCoro::Task<bool> togglePin(QString id, std::stop_token stop) = 0;
    virtual QCoro::Task<ChatStatus> markViewed(QString id, std::stop_token stop) = 0;
};

} // namespace velmorix::chat
