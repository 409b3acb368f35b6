#pragma once

#include "chat/wire/ChatStatus.h"
#include "chat/wire/Instant.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// One chat of the catalogue.
struct ChatInfo
{
    // Never blank.
    QString id;
    // As the server gives it, possibly empty.
    QString title;
    bool isPinned = false;
    Instant createdAt;
    Instant updatedAt;
    ChatStatus status;
    std::optional<QString> ownerID;
    std::optional<QString> projectID;
    std::optional<QString> agentID;
    std::optional<QString> workspaceID;
    std::optional<QString> ownerName;
    // The user may read the chat but not write in it.
    bool isReadOnly = false;
    std::optional<QString> channel;
    bool isScheduled = false;

    // None without a non-blank string "id"; every other member that does not read takes its
    // default (times without a value are 1970-01-01, the update time independently of the
    // creation time). The status members sit flat beside the others.
    static std::optional<ChatInfo> fromJSON(const JSONValue &json);

    friend bool operator==(const ChatInfo &, const ChatInfo &) = default;
};

} // namespace velmorix::chat
