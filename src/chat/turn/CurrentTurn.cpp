#include "chat/turn/CurrentTurn.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

CurrentTurn CurrentTurn::fromJSON(const JSONValue &json)
{
    return CurrentTurn{
        .status = fromWire<Status>(json[u"status"]).value_or(Status::Done),
        .runID = json[u"runId"].nonEmptyString(),
        .messageID = json[u"messageId"].nonEmptyString(),
        .lastEventID = json[u"lastEventId"].nonEmptyString(),
        .partialText = json[u"partialText"].stringValue(),
        .partialContent = json[u"partialContent"].stringValue(),
        .pendingQuestion = AgentQuestion::fromJSON(json[u"pendingClarification"]),
        .pendingMedia = MediaPause::fromJSON(json[u"pendingMedia"]),
    };
}

bool CurrentTurn::isLive() const
{
    return (status == Status::Running || status == Status::AwaitingClarification) &&
           runID.has_value();
}

} // namespace velmorix::chat
