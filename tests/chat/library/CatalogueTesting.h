#pragma once

#include "chat/wire/Instant.h"
#include "tests/chat/turn/TurnTesting.h"

#include <chrono>

namespace velmorix::chat {

// The instant this many seconds after 1970-01-01T00:00:00Z.
inline Instant secondsAfterEpoch(double seconds)
{
    return Instant(std::chrono::duration<double>(seconds));
}

} // namespace velmorix::chat
