#include "chat/wire/ToolAction.h"

#include "chat/wire/TurnStep.h"
#include "core/json/JSONValue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

std::optional<ToolAction> ToolAction::fromJSON(const JSONValue &json,
                                               std::optional<QString> agentID)
{
    std::optional<QString> name = json[u"name"].nonEmptyString();
    if (!name)
        return std::nullopt;
    std::optional<ToolDetail> detail;
    if (const JSONValue *member = json.find(u"detail"))
        detail = ToolDetail::fromJSON(*member);
    return ToolAction{
        .name = std::move(*name),
        .status = fromWire<Status>(json[u"status"]).value_or(Status::Done),
        .label = json[u"label"].nonEmptyString(),
        .runID = json[u"runId"].nonEmptyString(),
        .query = json[u"query"].nonEmptyString(),
        .detail = std::move(detail),
        .agentID = std::move(agentID),
    };
}

QString ToolAction::id() const
{
    if (runID)
        return *runID;
    return agentID.value_or(QString()) + u"/tool:"_s + name;
}

void applyStep(std::vector<ToolAction> &actions, const TurnStep &step)
{
    if (!step.isToolStep())
        return;
    const QString name = step.toolName();
    const auto status = step.status == TurnStep::Status::Done ? ToolAction::Status::Done
                                                              : ToolAction::Status::Running;
    const auto matches = [&](const ToolAction &action) {
        if (step.toolRunID)
            return action.runID == step.toolRunID;
        return action.name == name && !action.runID && action.agentID == step.agentID;
    };
    const auto found = std::find_if(actions.begin(), actions.end(), matches);
    if (found == actions.end()) {
        actions.push_back(ToolAction{
            .name = name,
            .status = status,
            .label = step.label,
            .runID = step.toolRunID,
            .query = step.query,
            .detail = step.detail,
            .agentID = step.agentID,
        });
        return;
    }
    ToolAction &action = *found;
    action.status = status;
    if (step.query)
        action.query = step.query;
    if (step.label)
        action.label = step.label;
    if (step.detail)
        action.detail = action.detail ? action.detail->merging(*step.detail) : step.detail;
}

} // namespace velmorix::chat
