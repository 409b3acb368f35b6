#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// What a conversation is doing. Only a reconnect carries numbers: the attempt and its limit.
struct ConversationPhase
{
    enum class Kind { Reconnecting, Idle, Loading, Responding, Stopping };

    Kind kind = Kind::Idle;
    int attempt = 0;
    int maxAttempts = 0;

    static ConversationPhase idle() { return {}; }
    static ConversationPhase loading() { return {Kind::Loading}; }
    static ConversationPhase responding() { return {Kind::Responding}; }
    static ConversationPhase stopping() { return {Kind::Stopping}; }
    static ConversationPhase reconnecting(int attempt, int maxAttempts)
    {
        return {Kind::Reconnecting, attempt, maxAttempts};
    }

    bool is(Kind other) const { return kind == other; }
    bool isResponding() const { return kind == Kind::Responding; }
    // The composer's line for this phase; none where there is nothing to say.
    std::optional<QString> statusText() const;

    friend bool operator==(const ConversationPhase &, const ConversationPhase &) = default;
};

} // namespace velmorix::chat
