#include "chat/turn/TurnEvent.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

TurnEvent finished(TurnEnd end)
{
    return {TurnEvent::Finished{std::move(end)}};
}

// The end of an end object; a waiting confirmation comes first.
TurnEnd endOf(const JSONValue &json, const std::optional<QString> &type)
{
    if (const JSONValue *confirmation = json.find(u"awaiting_confirmation"))
        return {TurnEnd::AwaitingConfirmation{*confirmation}};
    return TurnEnd::fromJSON(json, type);
}

TurnEvent fileStopNotices(const JSONValue &json)
{
    std::vector<JSONValue> notices;
    if (const JSONValue::Array *elements = json[u"file_stop_notices"].arrayValue())
        notices = *elements;
    return {TurnEvent::FileStopNotices{json[u"message_id"].nonEmptyString(), std::move(notices)}};
}

std::optional<TurnEvent> modelSelected(const JSONValue &json)
{
    if (json[u"mode"].stringValue() != u"auto"_s)
        return std::nullopt;
    const QString model = json[u"model"].stringValue().value_or(QString()).trimmed();
    if (model.isEmpty())
        return std::nullopt;
    return TurnEvent{TurnEvent::ModelSelected{model}};
}

TurnEvent agents(const JSONValue &json)
{
    std::vector<AgentUpdate> updates;
    if (const JSONValue::Array *elements = json[u"agents"].arrayValue()) {
        for (const JSONValue &element : *elements) {
            if (auto update = AgentUpdate::fromJSON(element))
                updates.push_back(std::move(*update));
        }
    }
    return {TurnEvent::Agents{std::move(updates), json[u"queueTotal"].intValue()}};
}

template <typename AgentText>
std::optional<TurnEvent> agentText(const JSONValue &json)
{
    std::optional<QString> agentID = json[u"id"].nonEmptyString();
    std::optional<QString> text = json[u"content"].stringValue();
    if (!agentID || !text)
        return std::nullopt;
    return TurnEvent{AgentText{std::move(*agentID), std::move(*text)}};
}

std::optional<TurnEvent> runEvent(const JSONValue &json)
{
    const JSONValue *event = json.find(u"event");
    if (!event)
        return std::nullopt;
    std::optional<QString> type = (*event)[u"type"].nonEmptyString();
    if (!type)
        return std::nullopt;
    return TurnEvent{RunEvent{std::move(*type), *event}};
}

template <typename T>
std::optional<TurnEvent> wrapped(std::optional<T> value)
{
    if (!value)
        return std::nullopt;
    return TurnEvent{std::move(*value)};
}

// The event a typed object gives of its own; none when its required members do not read.
std::optional<TurnEvent> typedEvent(const QString &type, const JSONValue &json)
{
    if (type == u"model_selection")
        return modelSelected(json);
    if (type == u"start") {
        std::optional<QString> messageID = json[u"messageId"].nonEmptyString();
        if (!messageID)
            return std::nullopt;
        return TurnEvent{TurnEvent::Started{std::move(*messageID)}};
    }
    if (type == u"step")
        return wrapped(TurnStep::fromJSON(json));
    if (type == u"agents")
        return agents(json);
    if (type == u"agent")
        return wrapped(AgentUpdate::fromJSON(json));
    if (type == u"agent_token")
        return agentText<TurnEvent::AgentToken>(json);
    if (type == u"agent_result")
        return agentText<TurnEvent::AgentResult>(json);
    if (type == u"run_event")
        return runEvent(json);
    if (type == u"clarification_request" || type == u"plan_approval" || type == u"clarification")
        return wrapped(AgentQuestion::fromJSON(json));
    if (type == u"media_model_select" || type == u"media_input_request")
        return wrapped(MediaPause::fromJSON(json));
    if (type == u"artifact-ready") {
        const JSONValue *artifact = json.find(u"artifact");
        if (!artifact)
            return std::nullopt;
        return TurnEvent{TurnEvent::ArtifactReady{*artifact}};
    }
    if (type == u"error") {
        return TurnEvent{TurnEvent::Failure{
            json[u"message"].nonEmptyString().value_or(u"Не удалось получить ответ."_s),
            json[u"recoverable"].boolValue() == true,
        }};
    }
    return std::nullopt;
}

} // namespace

std::vector<TurnEvent> TurnEvent::eventsFromData(QStringView data)
{
    const QStringView trimmed = data.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed == u"[DONE]")
        return {finished({TurnEnd::Completed{}})};
    JSONValue json;
    try {
        json = JSONValue::parseText(trimmed);
    } catch (const JSONValue::Failure &) {
        // Not JSON: carried below as unknown, like JSON that is no object.
    }
    if (json.objectValue())
        return eventsFromJSON(json);
    return {TurnEvent{Unknown{std::nullopt, JSONValue(data.toString())}}};
}

std::vector<TurnEvent> TurnEvent::eventsFromJSON(const JSONValue &json)
{
    const std::optional<QString> type = json[u"type"].stringValue();
    const bool isEnd = json[u"done"].boolValue() == true || type == u"message_stop"_s;

    // A notice or an activity entry can ride on the object that ends the turn. The end is kept
    // after it: a consumer that never saw the end would take a finished turn for a lost
    // connection and resume it.
    if (type == u"file_stop_notices"_s) {
        std::vector<TurnEvent> list{fileStopNotices(json)};
        if (isEnd)
            list.push_back(finished(endOf(json, type)));
        return list;
    }
    if (isEnd && json.find(u"awaiting_confirmation"))
        return {finished(endOf(json, type))};
    if (auto activity = ActivityItem::fromPayload(json)) {
        std::vector<TurnEvent> list{TurnEvent{std::move(*activity)}};
        if (isEnd)
            list.push_back(finished(endOf(json, type)));
        return list;
    }

    std::vector<TurnEvent> list;
    const JSONValue *firstChoice = nullptr;
    if (!type) {
        if (std::optional<QString> text = deltaText(json))
            list.push_back(TurnEvent{Text{std::move(*text)}});
        const JSONValue::Array *choices = json[u"choices"].arrayValue();
        if (choices && !choices->empty())
            firstChoice = &choices->front();
    } else if (std::optional<TurnEvent> event = typedEvent(*type, json)) {
        list.push_back(std::move(*event));
    }

    if (isEnd) {
        list.push_back(finished(TurnEnd::fromJSON(json, type)));
        return list;
    }
    if (firstChoice) {
        if ((*firstChoice)[u"finish_reason"].nonEmptyString())
            list.push_back(finished({TurnEnd::Completed{}}));
        return list;
    }
    if (list.empty())
        return {TurnEvent{Unknown{type, json}}};
    return list;
}

std::optional<QString> TurnEvent::deltaText(const JSONValue &json)
{
    const JSONValue::Array *choices = json[u"choices"].arrayValue();
    if (!choices || choices->empty())
        return std::nullopt;
    const JSONValue &content = choices->front()[u"delta"][u"content"];
    QString text;
    if (std::optional<QString> whole = content.stringValue()) {
        text = std::move(*whole);
    } else if (const JSONValue::Array *parts = content.arrayValue()) {
        for (const JSONValue &part : *parts) {
            if (std::optional<QString> fragment = part.stringValue())
                text += *fragment;
            else if (std::optional<QString> fragment = part[u"text"].stringValue())
                text += *fragment;
        }
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace velmorix::chat
