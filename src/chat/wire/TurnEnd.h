#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace velmorix::chat {

// How a turn's stream ended.
struct TurnEnd
{
    // The server took the turn over to run on its own.
    struct Accepted
    {
        std::optional<QString> runID;
        std::optional<QString> messageID;
        friend bool operator==(const Accepted &, const Accepted &) = default;
    };
    // The "awaiting_confirmation" member as received.
    struct AwaitingConfirmation
    {
        JSONValue confirmation;
        friend bool operator==(const AwaitingConfirmation &,
                               const AwaitingConfirmation &) = default;
    };
    struct Completed
    {
        friend bool operator==(const Completed &, const Completed &) = default;
    };
    struct Cancelled
    {
        friend bool operator==(const Cancelled &, const Cancelled &) = default;
    };
    // A repeated post of a request the server already runs.
    struct Duplicate
    {
        friend bool operator==(const Duplicate &, const Duplicate &) = default;
    };

    using Value = std::variant<Accepted, AwaitingConfirmation, Completed, Cancelled, Duplicate>;
    Value value;

    // The end an end object stands for; the first rule that holds wins: type "cancelled",
    // "duplicate" true, "accepted" true, else completed. (The caller handles
    // "awaiting_confirmation" before this.)
    static TurnEnd fromJSON(const JSONValue &json, const std::optional<QString> &type);

    friend bool operator==(const TurnEnd &, const TurnEnd &) = default;
};

} // namespace velmorix::chat
