#pragma once

#include <chrono>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A point in time as seconds since 1970-01-01T00:00:00Z. Payload times are milliseconds that may
// carry fractions: a double keeps them, and no absurd value can overflow it.
using Instant = std::chrono::sys_time<std::chrono::duration<double>>;

// A JSON number of milliseconds since 1970 that is finite and above zero; anything else none.
std::optional<Instant> instantFromMilliseconds(const JSONValue &value);
// A JSON number of seconds since 1970 (fractions allowed) that is finite and above zero; anything
// else none. Catalogue records carry their times this way.
std::optional<Instant> instantFromSeconds(const JSONValue &value);

} // namespace velmorix::chat
