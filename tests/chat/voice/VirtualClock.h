#pragma once

#include "chat/voice/VoiceClock.h"

#include <cstddef>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmorix {
class Suspension;
}

namespace velmorix::chat {

// A clock whose time moves only when the test advances it. Sleeps end when time reaches
// them, in order, and each woken task runs before time moves on; a stop request ends a sleep
// with CancellationError at once, as the live clock does.
class VirtualClock final
{
public:
    VirtualClock();

    // Usable after this clock has gone; a sleep still pending then waits for its stop token.
    VoiceClock clock() const;
    double now() const;
    // Sleeps waiting now.
    std::size_t sleeping() const;
    // The durations asked of sleep, in seconds, in order.
    const std::vector<double> &requested() const;
    // Moves time forward by `seconds`.
    void advance(double seconds);

private:
    struct Sleep
    {
        double end;
        Suspension *suspension;
    };
    struct State
    {
        double now = 1000;
        std::vector<Sleep> sleeps;
        std::vector<double> requested;
    };

    static QCoro::Task<> sleep(std::shared_ptr<State> state, std::chrono::milliseconds delay,
                               std::stop_token stop);

    std::shared_ptr<State> m_state;
};

} // namespace velmorix::chat
