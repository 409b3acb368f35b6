#pragma once

#include "local/link/ActionCall.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace velmorix::local {

// One message the server sent on the device link, read leniently: whatever does not fit is
// Unknown, never an error.
struct ServerMessage
{
    struct Challenge
    {
        QString nonce;
        friend bool operator==(const Challenge &, const Challenge &) = default;
    };
    struct Ready
    {
        QString deviceID;
        std::optional<double> heartbeat;
        friend bool operator==(const Ready &, const Ready &) = default;
    };
    struct Cancel
    {
        QString id;
        friend bool operator==(const Cancel &, const Cancel &) = default;
    };
    struct Ping
    {
        friend bool operator==(const Ping &, const Ping &) = default;
    };
    struct Pong
    {
        friend bool operator==(const Pong &, const Pong &) = default;
    };
    struct Unknown
    {
        friend bool operator==(const Unknown &, const Unknown &) = default;
    };

    std::variant<Unknown, Challenge, Ready, ActionCall, Cancel, Ping, Pong> value;

    // Never fails: text that is not JSON, not an object, of an unknown "type" or missing a
    // required key gives Unknown.
    static ServerMessage parse(QStringView text);

    friend bool operator==(const ServerMessage &, const ServerMessage &) = default;
};

} // namespace velmorix::local
