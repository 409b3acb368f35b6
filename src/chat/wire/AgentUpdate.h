#pragma once

#include "chat/wire/AgentCard.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A partial record of a sub-agent as the stream sends it. An absent part leaves the card's value
// alone: an update never clears anything.
struct AgentUpdate
{
    QString id;
    std::optional<QString> name;
    std::optional<QString> goal;
    std::optional<QStringList> toolsets;
    std::optional<AgentCard::Status> status;
    std::optional<Instant> startedAt;
    std::optional<Instant> finishedAt;
    std::optional<std::int64_t> durationMs;
    std::optional<QString> errorMessage;
    std::optional<QString> reason;
    std::optional<QString> nextAction;
    std::optional<QString> resultLabel;
    std::optional<QString> currentAction;

    // None unless an object with a non-blank "id". Keys are camelCase only.
    static std::optional<AgentUpdate> fromJSON(const JSONValue &json);

    friend bool operator==(const AgentUpdate &, const AgentUpdate &) = default;
};

} // namespace velmorix::chat
