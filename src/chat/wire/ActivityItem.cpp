#include "chat/wire/ActivityItem.h"

#include "chat/wire/UpsertById.h"
#include "core/json/JSONValue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

ActivityItem::Status itemStatus(ActivityItem::ChainStage::Status stage)
{
    using Stage = ActivityItem::ChainStage::Status;
    using Item = ActivityItem::Status;
    switch (stage) {
    case Stage::Pending:
        return Item::Pending;
    case Stage::Running:
        return Item::Running;
    case Stage::Done:
    case Stage::DoneWithoutSkill:
    case Stage::Skipped:
        return Item::Done;
    case Stage::Error:
        return Item::Error;
    case Stage::Cancelled:
        return Item::Cancelled;
    }
    return Item::Running;
}

// The stage of a chain entry: "chain_stage", or "chainStage" only when the first is missing, so
// a broken stage under one key is never mended from the other.
std::optional<ActivityItem::ChainStage> chainStageOf(const JSONValue &json,
                                                     const std::optional<QString> &code)
{
    if (code != ActivityItem::skillChainStageCode)
        return std::nullopt;
    const JSONValue *member = json.find(u"chain_stage");
    if (!member)
        member = json.find(u"chainStage");
    if (!member)
        return std::nullopt;
    return ActivityItem::ChainStage::fromJSON(*member);
}

} // namespace

std::optional<ActivityItem::Actor> ActivityItem::Actor::fromJSON(const JSONValue &json)
{
    const std::optional<Kind> kind = fromWire<Kind>(json[u"type"]);
    if (!kind)
        return std::nullopt;
    return Actor{*kind, json[u"id"].nonEmptyString(), json[u"name"].nonEmptyString()};
}

std::optional<ActivityItem::Tool> ActivityItem::Tool::fromJSON(const JSONValue &json)
{
    std::optional<QString> name = json[u"name"].nonEmptyString();
    if (!name)
        return std::nullopt;
    return Tool{std::move(*name), json[u"label"].nonEmptyString(), json[u"runId"].nonEmptyString()};
}

std::optional<ActivityItem::Integration> ActivityItem::Integration::fromJSON(const JSONValue &json)
{
    std::optional<QString> name = json[u"name"].nonEmptyString();
    const std::optional<Kind> kind = fromWire<Kind>(json[u"type"]);
    if (!name || !kind)
        return std::nullopt;
    return Integration{json[u"id"].nonEmptyString(), std::move(*name), *kind};
}

std::optional<ActivityItem::Target> ActivityItem::Target::fromJSON(const JSONValue &json)
{
    const std::optional<Kind> kind = fromWire<Kind>(json[u"type"]);
    if (!kind)
        return std::nullopt;
    return Target{*kind, json[u"id"].nonEmptyString(), json[u"name"].nonEmptyString(),
                  json[u"value"].nonEmptyString()};
}

std::optional<ActivityItem::Counts> ActivityItem::Counts::fromJSON(const JSONValue &json)
{
    if (!json.objectValue())
        return std::nullopt;
    const Counts counts{
        .filesRead = json[u"filesRead"].intValue(),
        .filesWritten = json[u"filesWritten"].intValue(),
        .actionsDone = json[u"actionsDone"].intValue(),
        .sourcesFound = json[u"sourcesFound"].intValue(),
        .agentsDone = json[u"agentsDone"].intValue(),
        .agentsTotal = json[u"agentsTotal"].intValue(),
        .messagesBefore = json[u"messagesBefore"].intValue(),
        .messagesAfter = json[u"messagesAfter"].intValue(),
    };
    if (counts == Counts{})
        return std::nullopt;
    return counts;
}

std::optional<ActivityItem::Failure> ActivityItem::Failure::fromJSON(const JSONValue &json,
                                                                     const QString &title)
{
    if (!json.objectValue())
        return std::nullopt;
    std::optional<QString> code = json[u"code"].nonEmptyString();
    std::optional<QString> message = json[u"message"].nonEmptyString();
    if (!message && code == agentIncompleteCode)
        message = title;
    if (!message)
        return std::nullopt;
    return Failure{std::move(*message), std::move(code), json[u"retryable"].boolValue()};
}

std::optional<ActivityItem::ChainStage> ActivityItem::ChainStage::fromJSON(const JSONValue &json)
{
    const std::optional<std::int64_t> index = json[u"index"].intValue();
    const std::optional<std::int64_t> total = json[u"total"].intValue();
    if (!index || *index < 1 || !total || *total < *index)
        return std::nullopt;
    const std::optional<QString> name = json[u"name"].nonEmptyString();
    const std::optional<Kind> kind = fromWire<Kind>(json[u"kind"]);
    const std::optional<Status> status = fromWire<Status>(json[u"status"]);
    if (!name || !kind || !status)
        return std::nullopt;
    return ChainStage{
        .index = *index,
        .total = *total,
        .name = name->trimmed(),
        .kind = *kind,
        .id = json[u"id"].nonEmptyString(),
        .status = *status,
        .step = json[u"step"].nonEmptyString(),
    };
}

std::vector<ActivityItem::Action> activityActions(const JSONValue &json)
{
    std::vector<ActivityItem::Action> actions;
    const JSONValue::Array *elements = json.arrayValue();
    if (!elements)
        return actions;
    for (const JSONValue &element : *elements) {
        const auto action = fromWire<ActivityItem::Action>(element);
        if (action && std::find(actions.begin(), actions.end(), *action) == actions.end())
            actions.push_back(*action);
    }
    return actions;
}

std::optional<ActivityItem> ActivityItem::fromPayload(const JSONValue &payload)
{
    if (auto item = fromJSON(payload))
        return item;
    if (const JSONValue *nested = payload.find(u"activity"))
        return fromJSON(*nested);
    return std::nullopt;
}

std::optional<ActivityItem> ActivityItem::fromJSON(const JSONValue &json)
{
    if (json[u"type"].stringValue() != u"activity"_s)
        return std::nullopt;
    if (json[u"schemaVersion"].intValue() != 1)
        return std::nullopt;
    const std::optional<Kind> kind = fromWire<Kind>(json[u"kind"]);
    std::optional<QString> id = json[u"id"].nonEmptyString();
    std::optional<QString> title = json[u"title"].nonEmptyString();
    const std::optional<Instant> createdAt = instantFromMilliseconds(json[u"createdAt"]);
    if (!kind || !id || !title || !createdAt)
        return std::nullopt;
    std::optional<QString> code = json[u"code"].nonEmptyString();
    std::optional<ChainStage> chainStage = chainStageOf(json, code);
    // A valid status of its own always wins over the one the stage implies.
    std::optional<Status> status = fromWire<Status>(json[u"status"]);
    if (!status && chainStage)
        status = itemStatus(chainStage->status);
    if (!status)
        return std::nullopt;
    std::optional<Failure> error;
    if (const JSONValue *member = json.find(u"error"))
        error = Failure::fromJSON(*member, *title);
    // An error entry must say what went wrong, through a failure or its chain stage.
    if (*status == Status::Error && !error && !chainStage)
        return std::nullopt;

    return ActivityItem{
        .id = std::move(*id),
        .kind = *kind,
        .status = *status,
        .title = std::move(*title),
        .description = json[u"description"].nonEmptyString(),
        .code = std::move(code),
        .actions = activityActions(json[u"actions"]),
        .chainStage = std::move(chainStage),
        .runID = json[u"runId"].nonEmptyString(),
        .messageID = json[u"messageId"].nonEmptyString(),
        .agentID = json[u"agentId"].nonEmptyString(),
        .parentID = json[u"parentId"].nonEmptyString(),
        .actor = Actor::fromJSON(json[u"actor"]),
        .tool = Tool::fromJSON(json[u"tool"]),
        .integration = Integration::fromJSON(json[u"integration"]),
        .target = Target::fromJSON(json[u"target"]),
        .counts = Counts::fromJSON(json[u"counts"]),
        .error = std::move(error),
        .createdAt = *createdAt,
        .updatedAt = instantFromMilliseconds(json[u"updatedAt"]),
    };
}

void upsertActivity(std::vector<ActivityItem> &feed, ActivityItem item)
{
    upsertById(feed, std::move(item));
}

} // namespace velmorix::chat
