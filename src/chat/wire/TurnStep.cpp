#include "chat/wire/TurnStep.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

namespace {

constexpr QStringView toolPrefix = u"tool:";

} // namespace

std::optional<TurnStep> TurnStep::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    std::optional<ToolDetail> detail;
    if (const JSONValue *member = json.find(u"detail"))
        detail = ToolDetail::fromJSON(*member);
    // Anything but exactly "done" still runs: a step is never finished by a guess.
    const bool done = json[u"status"].stringValue() == u"done";
    return TurnStep{
        .id = std::move(*id),
        .status = done ? Status::Done : Status::Running,
        .summary = json[u"summary"].nonEmptyString(),
        .label = json[u"label"].nonEmptyString(),
        .agentID = json[u"agentId"].nonEmptyString(),
        .toolRunID = json[u"toolRunId"].nonEmptyString(),
        .query = json[u"query"].nonEmptyString(),
        .detail = std::move(detail),
    };
}

bool TurnStep::isToolStep() const
{
    return id.startsWith(toolPrefix);
}

QString TurnStep::toolName() const
{
    return id.mid(toolPrefix.size());
}

} // namespace velmorix::chat
