#include "chat/voice/VoiceModeConfig.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

VoiceModeConfig VoiceModeConfig::fromJSON(const JSONValue &json)
{
    VoiceModeConfig config;
    config.isEnabled = json[u"enabled"].boolValue().value_or(false);
    config.greeting = json[u"greeting"].stringValue().value_or(QString());
    config.about = json[u"about"].stringValue().value_or(QString());
    config.model = json[u"model"].stringValue().value_or(QString());
    const std::optional<QString> id = json[u"session_id"].nonEmptyString();
    const std::optional<QString> grant = json[u"grant"].nonEmptyString();
    if (id && grant)
        config.session = VoiceSession{*id, *grant};
    config.isSessionBroken = id && !grant;
    return config;
}

} // namespace velmorix::chat
