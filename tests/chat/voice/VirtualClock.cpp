#include "tests/chat/voice/VirtualClock.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace velmorix::chat {

namespace {

// Lets woken coroutines run, and whatever they wake in turn on this thread.
void runWokenTasks()
{
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

VirtualClock::VirtualClock() : m_state(std::make_shared<State>()) {}

VoiceClock VirtualClock::clock() const
{
    return VoiceClock{[state = m_state] { return state->now; },
                      [state = m_state](std::chrono::milliseconds delay, std::stop_token stop) {
                          return sleep(state, delay, std::move(stop));
                      }};
}

double VirtualClock::now() const
{
    return m_state->now;
}

std::size_t VirtualClock::sleeping() const
{
    return m_state->sleeps.size();
}

const std::vector<double> &VirtualClock::requested() const
{
    return m_state->requested;
}

void VirtualClock::advance(double seconds)
{
    runWokenTasks();
    const double target = m_state->now + seconds;
    for (;;) {
        auto next = std::min_element(m_state->sleeps.begin(), m_state->sleeps.end(),
                                     [](const Sleep &a, const Sleep &b) { return a.end < b.end; });
        if (next == m_state->sleeps.end() || next->end > target)
            break;
        m_state->now = std::max(m_state->now, next->end);
        std::vector<Sleep> due;
        std::erase_if(m_state->sleeps, [&](const Sleep &sleep) {
            if (sleep.end > m_state->now)
                return false;
            due.push_back(sleep);
            return true;
        });
        for (const Sleep &sleep : due)
            sleep.suspension->wake();
        runWokenTasks();
    }
    m_state->now = target;
}

QCoro::Task<> VirtualClock::sleep(std::shared_ptr<State> state, std::chrono::milliseconds delay,
                                  std::stop_token stop)
{
    const double seconds = std::chrono::duration<double>(delay).count();
    state->requested.push_back(seconds);
    throwIfStopped(stop);
    Suspension suspension(std::move(stop));
    state->sleeps.push_back({state->now + seconds, &suspension});
    try {
        co_await suspension;
    } catch (const CancellationError &) {
        std::erase_if(state->sleeps,
                      [&](const Sleep &sleep) { return sleep.suspension == &suspension; });
        throw;
    }
}

} // namespace velmorix::chat
