#include "tests/support/FakeSleeper.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <algorithm>
#include <utility>

namespace velmorix {

FakeSleeper::FakeSleeper(Mode mode) : m_state(std::make_shared<State>(State{mode, {}, {}})) {}

Sleeper FakeSleeper::sleeper() const
{
    return [state = m_state](std::chrono::milliseconds delay, std::stop_token stop) {
        return sleep(state, delay, std::move(stop));
    };
}

const std::vector<std::chrono::milliseconds> &FakeSleeper::requested() const
{
    return m_state->requested;
}

std::size_t FakeSleeper::heldCount() const
{
    return m_state->held.size();
}

void FakeSleeper::release()
{
    for (Suspension *sleep : std::exchange(m_state->held, {}))
        sleep->wake();
}

QCoro::Task<> FakeSleeper::sleep(std::shared_ptr<State> state, std::chrono::milliseconds delay,
                                 std::stop_token stop)
{
    state->requested.push_back(delay);
    throwIfStopped(stop);
    if (state->mode == Mode::Immediate)
        co_return;
    Suspension suspension(std::move(stop));
    state->held.push_back(&suspension);
    try {
        co_await suspension;
    } catch (const CancellationError &) {
        std::erase(state->held, &suspension);
        throw;
    }
}

} // namespace velmorix
