#pragma once

#include "local/rules/DeadlineTimer.h"

namespace velmorix::local {

// Deadlines on CLOCK_BOOTTIME through a timerfd watched by the event loop: suspend time counts,
// which a QTimer (monotonic clock) would not.
class BootTimeDeadlineTimers final : public DeadlineTimers
{
public:
    std::unique_ptr<DeadlineTimer> start(std::chrono::milliseconds after,
                                         std::function<void()> expired) override;
};

} // namespace velmorix::local
