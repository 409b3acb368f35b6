#include "chat/wire/ChatHistoryPage.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<ChatHistoryPage> ChatHistoryPage::fromJSON(const JSONValue &json)
{
    std::optional<ChatInfo> chat = ChatInfo::fromJSON(json);
    if (!chat)
        return std::nullopt;

    const JSONValue &paging = json[u"chat"];
    std::vector<StoredMessage> messages;
    if (const JSONValue::Array *elements = paging[u"messages"].arrayValue()) {
        messages.reserve(elements->size());
        for (const JSONValue &element : *elements) {
            if (std::optional<StoredMessage> message = StoredMessage::fromJSON(element))
                messages.push_back(std::move(*message));
        }
    }
    return ChatHistoryPage{
        .chat = std::move(*chat),
        .messages = std::move(messages),
        .hasMore = paging[u"has_more"].boolValue().value_or(false),
        .nextCursor = paging[u"next_cursor"].nonEmptyString(),
    };
}

} // namespace velmorix::chat
