#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace velmorix::local {

// One armed deadline; letting it go cancels it. Its callback runs at most once, from the event loop
// of the thread that armed it.
class DeadlineTimer
{
public:
    virtual ~DeadlineTimer() = default;
};

// Arms deadlines on a clock that keeps counting while the computer sleeps and that changes of the
// wall clock do not move. Tests give a fake that fires when told.
class DeadlineTimers
{
public:
    virtual ~DeadlineTimers() = default;
    virtual std::unique_ptr<DeadlineTimer> start(std::chrono::milliseconds after,
                                                 std::function<void()> expired) = 0;
};

} // namespace velmorix::local
