#pragma once

#include "ui/conversation/PromptSuggestion.h"

#include <vector>

namespace velmorix::ui {

// The fixed suggestions of an empty chat.
enum class SuggestionKey { folder, document, letter, plan, explain };

PromptSuggestion promptSuggestion(SuggestionKey key);

// None for a pending agent chat (its headline is the agent); the folder suggestion leads only
// while local work runs outside a section's chats; otherwise the general ones.
std::vector<PromptSuggestion> promptSuggestions(bool isAgentChatPending, bool isLocalWorkAvailable,
                                                bool hasHostSection);

} // namespace velmorix::ui
