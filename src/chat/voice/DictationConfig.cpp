#include "chat/voice/DictationConfig.h"

#include "core/json/JSONValue.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

std::optional<double> positiveFinite(const JSONValue &value)
{
    const std::optional<double> number = value.doubleValue();
    if (number && std::isfinite(*number) && *number > 0)
        return number;
    return std::nullopt;
}

} // namespace

DictationConfig DictationConfig::fromJSON(const JSONValue &json)
{
    DictationConfig config;
    config.streamSampleRate = positiveFinite(json[u"sampleRate"]).value_or(8000);
    config.finalMaxDuration = positiveFinite(json[u"finalMaxDurationSeconds"]).value_or(300);
    config.isStreamingAvailable = json[u"streaming"].boolValue().value_or(true);
    config.isFinalAvailable = json[u"finalTranscription"].boolValue().value_or(false);
    return config;
}

} // namespace velmorix::chat
