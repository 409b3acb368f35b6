#pragma once

namespace velmorix::chat {

// How a conversation opens.
struct ConversationOptions
{
    // The chat has no history on the server yet: there is nothing to load.
    bool isNew = false;
    // The first message sent names the chat.
    bool needsTitle = false;
    // The chat can be read but not written to.
    bool isReadOnly = false;

    friend bool operator==(const ConversationOptions &, const ConversationOptions &) = default;
};

} // namespace velmorix::chat
