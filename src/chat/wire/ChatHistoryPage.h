#pragma once

#include "chat/wire/ChatInfo.h"
#include "chat/wire/StoredMessage.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// One page of a chat's stored history, newest end first fetched, older pages by cursor.
struct ChatHistoryPage
{
    ChatInfo chat;
    // In the server's order.
    std::vector<StoredMessage> messages;
    // Older messages exist beyond this page.
    bool hasMore = false;
    std::optional<QString> nextCursor;

    // Reads the whole reply of a history request: the chat's members at its top level, the
    // messages and paging under "chat". None when the top level gives no chat; messages that
    // do not read are left out.
    static std::optional<ChatHistoryPage> fromJSON(const JSONValue &json);

    friend bool operator==(const ChatHistoryPage &, const ChatHistoryPage &) = default;
};

} // namespace velmorix::chat
