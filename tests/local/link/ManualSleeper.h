#pragma once

#include "core/async/Sleep.h"
#include "core/async/WaiterList.h"

#include <chrono>
#include <memory>
#include <vector>

namespace velmorix::local::testing {

// A sleeper whose sleeps all wait until the test releases those of one length, so the link's
// backoff, handshake watchdog and heartbeat can be stepped one by one.
class ManualSleeper final
{
public:
    Sleeper sleeper() const
    {
        return [state = m_state](std::chrono::milliseconds delay, std::stop_token stop) {
            return sleep(state, delay, std::move(stop));
        };
    }

    // Every length asked for, in order.
    std::vector<std::chrono::milliseconds> requested() const
    {
        std::vector<std::chrono::milliseconds> delays;
        for (const auto &sleep : m_state->sleeps)
            delays.push_back(sleep->delay);
        return delays;
    }
    // How many sleeps of this length wait now.
    int waiting(std::chrono::milliseconds delay) const
    {
        int count = 0;
        for (const auto &sleep : m_state->sleeps)
            count += sleep->delay == delay && !sleep->over ? 1 : 0;
        return count;
    }
    // Ends every sleep of this length waiting now.
    void release(std::chrono::milliseconds delay)
    {
        for (const auto &sleep : m_state->sleeps) {
            if (sleep->delay == delay && !sleep->over)
                sleep->wake.wakeAll();
        }
    }

private:
    struct Sleep
    {
        std::chrono::milliseconds delay;
        WaiterList wake;
        bool over = false;
    };
    struct State
    {
        std::vector<std::shared_ptr<Sleep>> sleeps;
    };

    static QCoro::Task<> sleep(std::shared_ptr<State> state, std::chrono::milliseconds delay,
                               std::stop_token stop)
    {
        auto sleep = std::make_shared<Sleep>();
        sleep->delay = delay;
        state->sleeps.push_back(sleep);
        try {
            co_await sleep->wake.wait(stop);
        } catch (...) {
            sleep->over = true;
            throw;
        }
        sleep->over = true;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace velmorix::local::testing
