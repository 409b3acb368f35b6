#pragma once

#include "chat/wire/Instant.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::chat {
struct ChatAgent;
struct ChatInfo;
} // namespace velmorix::chat

namespace velmorix::ui {

// One chat of the sidebar's list.
struct ChatSummary
{
    QString id;
    QString title;
    // The name of the chat's agent, when the agent is known.
    std::optional<QString> agentName;
    chat::Instant updatedAt;
    // A run is under way or waits for the user.
    bool isRunning = false;
    bool isPinned = false;

    friend bool operator==(const ChatSummary &, const ChatSummary &) = default;
};

// The sidebar row of a chat, with the agent's name looked up among all known agents.
ChatSummary chatSummary(const chat::ChatInfo &chat, const std::vector<chat::ChatAgent> &agents);

} // namespace velmorix::ui
