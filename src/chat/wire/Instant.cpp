#include "chat/wire/Instant.h"

#include "core/json/JSONValue.h"

#include <cmath>

namespace velmorix::chat {

std::optional<Instant> instantFromMilliseconds(const JSONValue &value)
{
    const std::optional<double> milliseconds = value.doubleValue();
    if (!milliseconds || !std::isfinite(*milliseconds) || *milliseconds <= 0)
        return std::nullopt;
    return Instant(std::chrono::duration<double>(*milliseconds / 1000.0));
}

std::optional<Instant> instantFromSeconds(const JSONValue &value)
{
    const std::optional<double> seconds = value.doubleValue();
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        return std::nullopt;
    return Instant(std::chrono::duration<double>(*seconds));
}

} // namespace velmorix::chat
