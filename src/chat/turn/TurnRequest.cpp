#include "chat/turn/TurnRequest.h"

#include "core/json/JSONValue.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

JSONValue TurnRequest::jsonValue() const
{
    JSONValue::Array messageValues;
    messageValues.reserve(messages.size());
    for (const TurnMessage &message : messages) {
        messageValues.push_back(
            JSONValue::object({{u"role", toWire(message.role)}, {u"content", message.content}}));
    }
    JSONValue::Array files;
    files.reserve(static_cast<std::size_t>(fileIDs.size()));
    for (const QString &fileID : fileIDs)
        files.push_back(JSONValue::object({{u"id", fileID}}));
    return JSONValue::object({
        {u"stream", true},
        {u"model", model},
        {u"messages", std::move(messageValues)},
        {u"request_id", requestID},
        {u"chat_id", chatID},
        {u"filter_ids", JSONValue::Array()},
        {u"tool_ids", JSONValue::Array()},
        {u"tool_servers", JSONValue::Array()},
        {u"features", JSONValue::Object()},
        {u"variables", JSONValue::Object()},
        {u"metadata", metadata.jsonValue()},
        {u"files", std::move(files)},
        // Tells the server that this client understands file stop notices.
        {u"file_stop_notices_v1", true},
    });
}

} // namespace velmorix::chat
