#pragma once

#include "ui/conversation/ConversationMessage.h"
#include "ui/conversation/MediaBridge.h"

#include <optional>

namespace velmorix::chat {
struct ChatMessage;
} // namespace velmorix::chat

namespace velmorix::ui {

// The row of one chat message; none for a message that only handed a file to a media pause.
// Without a bridge (no media services) no file becomes media and nothing can be loaded, polled
// or retried.
std::optional<ConversationMessage> conversationMessage(const chat::ChatMessage &message,
                                                       const std::optional<MediaBridge> &bridge);

} // namespace velmorix::ui
