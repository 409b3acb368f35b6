#pragma once

#include "core/async/Sleep.h"

#include <functional>

namespace velmorix::chat {

// The time source of the dictation and voice models, injected so that tests move time.
struct VoiceClock
{
    // Seconds on a monotonic clock.
    std::function<double()> now;
    // Suspends for a duration; throws CancellationError once stop is requested.
    Sleeper sleep;

    // Steady time and the event loop's sleeper.
    static VoiceClock live();
};

} // namespace velmorix::chat
