#include "chat/wire/MediaPause.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

std::optional<MediaPause> MediaPause::fromJSON(const JSONValue &json)
{
    const std::optional<Kind> kind = fromWire<Kind>(json[u"type"]);
    if (!kind)
        return std::nullopt;
    std::optional<QString> interruptID = json[u"interrupt_id"].nonEmptyString();
    if (!interruptID)
        return std::nullopt;
    return MediaPause{
        .kind = *kind,
        .interruptID = std::move(*interruptID),
        .turnID = json[u"turn_id"].nonEmptyString(),
        .prompt = json[u"prompt"].nonEmptyString(),
        .payload = json,
    };
}

std::vector<MediaModelChoice> MediaPause::models() const
{
    return payloadList(u"models", &MediaModelChoice::list);
}

std::vector<MediaInputCandidate> MediaPause::candidates() const
{
    return payloadList(u"candidates", &MediaInputCandidate::list);
}

bool MediaPause::isVideo() const
{
    return payload[u"media_type"].stringValue() == u"video"_s;
}

std::optional<QString> MediaPause::skipAnswer() const
{
    if (payload[u"allow_skip"].boolValue() != true)
        return std::nullopt;
    return payloadString(u"skip_answer");
}

std::optional<QString> MediaPause::payloadString(QStringView key) const
{
    return payload[key].nonEmptyString();
}

} // namespace velmorix::chat
