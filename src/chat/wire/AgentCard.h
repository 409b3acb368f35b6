#pragma once

#include "chat/wire/Instant.h"
#include "chat/wire/ToolAction.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmorix::chat {

struct AgentUpdate;

// A sub-agent's card in the assistant message. The stream never sends whole cards: they are built
// from updates merged by id, and their tools and result are filled by whoever owns the message.
struct AgentCard
{
    enum class Status {
        Pending,
        Running,
        AwaitingClarification,
        Done,
        Incomplete,
        Error,
        Cancelled
    };

    QString id;
    QString name;
    std::optional<QString> goal;
    QStringList toolsets;
    Status status = Status::Pending;
    // Each carries this card's id as its agent id.
    std::vector<ToolAction> tools;
    std::optional<QString> result;
    std::optional<Instant> startedAt;
    std::optional<Instant> finishedAt;
    std::optional<std::int64_t> durationMs;
    std::optional<QString> errorMessage;
    std::optional<QString> reason;
    std::optional<QString> nextAction;
    std::optional<QString> resultLabel;
    // What the agent is doing now; cleared when it finishes.
    std::optional<QString> currentAction;

    // Takes every part the update has; a finishing status also clears the current action. The id,
    // tools and result are never touched.
    void apply(const AgentUpdate &update);

    friend bool operator==(const AgentCard &, const AgentCard &) = default;
};

template <>
struct WireNames<AgentCard::Status>
{
    static constexpr std::array<std::u16string_view, 7> names{
        u"pending", u"running",  u"awaiting_clarification", u"done", u"incomplete",
        u"error",   u"cancelled"};
};

// Pending, running and awaiting clarification.
bool isActive(AgentCard::Status status);

// Applies the updates in order, each to the first card of its id, or to a new pending card
// appended at the end: cards keep the order in which their ids first arrived.
void merge(std::vector<AgentCard> &cards, const std::vector<AgentUpdate> &updates);

// Gives every still active card the final status (unless keepingAwaiting and it waits for a
// clarification), clears its current action, and closes its pending and running tools: done
// with done, error with error, cancelled with anything else.
void finishActive(std::vector<AgentCard> &cards, AgentCard::Status finalStatus,
                  bool keepingAwaiting);

} // namespace velmorix::chat
