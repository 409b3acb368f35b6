#include "chat/wire/AgentCard.h"

#include "chat/wire/AgentUpdate.h"

#include <algorithm>

namespace velmorix::chat {

namespace {

template <typename T>
void take(std::optional<T> &target, const std::optional<T> &value)
{
    if (value)
        target = value;
}

ToolAction::Status finalToolStatus(AgentCard::Status finalStatus)
{
    switch (finalStatus) {
    case AgentCard::Status::Done:
        return ToolAction::Status::Done;
    case AgentCard::Status::Error:
        return ToolAction::Status::Error;
    default:
        return ToolAction::Status::Cancelled;
    }
}

} // namespace

void AgentCard::apply(const AgentUpdate &update)
{
    if (update.name)
        name = *update.name;
    take(goal, update.goal);
    if (update.toolsets)
        toolsets = *update.toolsets;
    if (update.status)
        status = *update.status;
    take(startedAt, update.startedAt);
    take(finishedAt, update.finishedAt);
    take(durationMs, update.durationMs);
    take(errorMessage, update.errorMessage);
    take(reason, update.reason);
    take(nextAction, update.nextAction);
    take(resultLabel, update.resultLabel);
    take(currentAction, update.currentAction);
    if (update.status && !isActive(*update.status))
        currentAction.reset();
}

bool isActive(AgentCard::Status status)
{
    return status == AgentCard::Status::Pending || status == AgentCard::Status::Running ||
           status == AgentCard::Status::AwaitingClarification;
}

void merge(std::vector<AgentCard> &cards, const std::vector<AgentUpdate> &updates)
{
    for (const AgentUpdate &update : updates) {
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const AgentCard &card) {
            return card.id == update.id;
        });
        if (found != cards.end()) {
            found->apply(update);
            continue;
        }
        AgentCard card{.id = update.id};
        card.apply(update);
        cards.push_back(std::move(card));
    }
}

void finishActive(std::vector<AgentCard> &cards, AgentCard::Status finalStatus,
                  bool keepingAwaiting)
{
    const ToolAction::Status toolStatus = finalToolStatus(finalStatus);
    for (AgentCard &card : cards) {
        if (!isActive(card.status))
            continue;
        if (keepingAwaiting && card.status == AgentCard::Status::AwaitingClarification)
            continue;
        card.status = finalStatus;
        card.currentAction.reset();
        for (ToolAction &tool : card.tools) {
            if (tool.status == ToolAction::Status::Pending ||
                tool.status == ToolAction::Status::Running)
                tool.status = toolStatus;
        }
    }
}

} // namespace velmorix::chat
