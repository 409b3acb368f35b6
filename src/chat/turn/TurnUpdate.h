#pragma once

#include "chat/turn/TurnEvent.h"

#include <variant>

namespace velmorix::chat {

// What the streamer tells the conversation: the turn's events, in server order, and the steps of
// keeping its connection.
struct TurnUpdate
{
    struct Event
    {
        TurnEvent event;
        friend bool operator==(const Event &, const Event &) = default;
    };
    // The connection was lost; attempt `attempt` of `maxAttempts` starts after the delay.
    struct Reconnecting
    {
        int attempt = 0;
        int maxAttempts = 0;
        friend bool operator==(const Reconnecting &, const Reconnecting &) = default;
    };
    // The first event after a reconnect arrived; sent just before it.
    struct Reconnected
    {
        friend bool operator==(const Reconnected &, const Reconnected &) = default;
    };
    // The turn is read again from its first event: drop what the earlier events built.
    struct Restarted
    {
        friend bool operator==(const Restarted &, const Restarted &) = default;
    };

    using Value = std::variant<Event, Reconnecting, Reconnected, Restarted>;
    Value value;

    friend bool operator==(const TurnUpdate &, const TurnUpdate &) = default;
};

} // namespace velmorix::chat
