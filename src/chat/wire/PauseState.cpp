#include "chat/wire/PauseState.h"

#include "core/json/JSONValue.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

std::optional<PauseState> PauseState::fromJSON(const JSONValue &json)
{
    if (json[u"type"].stringValue() != u"interrupt"_s)
        return std::nullopt;
    std::optional<QString> kind = json[u"kind"].nonEmptyString();
    std::optional<QString> interruptID = json[u"interrupt_id"].nonEmptyString();
    if (!kind || !interruptID)
        return std::nullopt;
    return PauseState{
        .kind = std::move(*kind),
        .interruptID = std::move(*interruptID),
        .turnID = json[u"turn_id"].nonEmptyString(),
        .status = fromWire<Status>(json[u"status"]).value_or(Status::Awaiting),
        .prompt = json[u"prompt"].stringValue().value_or(QString()),
        .answer = json[u"resolution"][u"answer"].nonEmptyString(),
        .question = AgentQuestion::fromJSON(json),
    };
}

std::optional<MediaPause::Kind> PauseState::mediaKind() const
{
    return fromWire<MediaPause::Kind>(QString(kind).replace(u'-', u'_'));
}

} // namespace velmorix::chat
