#pragma once

#include "chat/wire/Instant.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// State of a chat's run on the server.
enum class ChatRunStatus { Idle, Running, Cancelling, AwaitingUser, Completed, Failed, Cancelled };

// What the chat list shows for a chat.
enum class ChatDisplayStatus { Viewed, InProgress, NeedsAnswer, Done, Error };

template <>
struct WireNames<ChatRunStatus>
{
    static constexpr std::array<std::u16string_view, 7> names{
        u"idle",      u"running", u"cancelling", u"awaiting_user",
        u"completed", u"failed",  u"cancelled"};
};

template <>
struct WireNames<ChatDisplayStatus>
{
    static constexpr std::array<std::u16string_view, 5> names{u"viewed", u"in_progress",
                                                              u"needs_answer", u"done", u"error"};
};

// The run and display status of one chat.
struct ChatStatus
{
    ChatRunStatus run = ChatRunStatus::Idle;
    ChatDisplayStatus display = ChatDisplayStatus::Viewed;
    std::optional<Instant> statusUpdatedAt;
    std::optional<Instant> lastActivityAt;
    std::optional<Instant> viewedAt;
    std::optional<QString> detail;

    // Always gives a status: whatever does not read keeps its default. The members sit flat in
    // a chat object as well as in a statuses entry.
    static ChatStatus fromJSON(const JSONValue &json);

    // A run is under way or waits for the user; the display status plays no part.
    bool isRunning() const;

    friend bool operator==(const ChatStatus &, const ChatStatus &) = default;
};

} // namespace velmorix::chat
