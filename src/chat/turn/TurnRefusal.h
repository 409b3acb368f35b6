#pragma once

#include "core/net/ServerError.h"

#include <QtCore/QString>

#include <exception>
#include <optional>
#include <variant>

namespace velmorix::chat {

// The server refused to start a turn. Carries what the conversation needs to react (the running
// turn of a busy chat, the answer that already resolved a question) and the text the user sees.
struct TurnRefusal : std::exception
{
    // Another turn runs in the chat.
    struct ChatBusy
    {
        QString status;
        std::optional<QString> runID;
        std::optional<QString> messageID;
        QString message;
        friend bool operator==(const ChatBusy &, const ChatBusy &) = default;
    };
    // The question this message answers is no longer the pending one.
    struct InterruptNotFound
    {
        QString text;
        friend bool operator==(const InterruptNotFound &, const InterruptNotFound &) = default;
    };
    struct InterruptAlreadyResolved
    {
        std::optional<QString> answer;
        std::optional<QString> messageID;
        friend bool operator==(const InterruptAlreadyResolved &,
                               const InterruptAlreadyResolved &) = default;
    };
    struct PauseExpired
    {
        QString text;
        friend bool operator==(const PauseExpired &, const PauseExpired &) = default;
    };
    struct ConfirmationRequired
    {
        QString message;
        friend bool operator==(const ConfirmationRequired &,
                               const ConfirmationRequired &) = default;
    };
    struct ChannelPaused
    {
        QString message;
        friend bool operator==(const ChannelPaused &, const ChannelPaused &) = default;
    };
    // The chat belongs to someone else.
    struct Forbidden
    {
        QString text;
        friend bool operator==(const Forbidden &, const Forbidden &) = default;
    };
    // Any other refusal, shown with the server's own message.
    struct Rejected
    {
        ServerError error;
        friend bool operator==(const Rejected &, const Rejected &) = default;
    };

    using Value = std::variant<ChatBusy, InterruptNotFound, InterruptAlreadyResolved, PauseExpired,
                               ConfirmationRequired, ChannelPaused, Forbidden, Rejected>;
    Value value;

    explicit TurnRefusal(Value value) : value(std::move(value)) {}

    // What a refused start means: 403 is always forbidden, 409 is read by its code (exact
    // case), everything else is rejected unchanged.
    static TurnRefusal fromServerError(const ServerError &error);

    QString errorDescription() const;
    const char *what() const noexcept override { return "turn refused"; }

    friend bool operator==(const TurnRefusal &a, const TurnRefusal &b)
    {
        return a.value == b.value;
    }
};

} // namespace velmorix::chat
