#include "MediaPause.h"

namespace velmorix {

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

} // namespace velmorix
