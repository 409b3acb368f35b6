#include "TaskHandle.h"

#include "Suspension.h"

#include <algorithm>
#include <utility>

namespace velmorix {

TaskHandle &TaskHandle::operator=(TaskHandle &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

TaskHandle::~TaskHandle()
{
    cancel();
}

void TaskHandle::cancel()
{
    if (m_state)
        m_state->stop.request_stop();
}

bool TaskHandle::isRunning() const
{
    return m_state && m_state->running;
}

QCoro::Task<> TaskHandle::finished(std::stop_token stop) const
{
    // Not a coroutine itself: the awaiter may outlive this handle.
    return awaitEnd(m_state, std::move(stop));
}

QCoro::Task<> TaskHandle::awaitEnd(std::shared_ptr<State> state, std::stop_token stop)
{
    throwIfStopped(stop);
    if (state && state->running) {
        Suspension suspension(stop);
        state->waiters.push_back(&suspension);
        try {
            co_await suspension;
        } catch (const CancellationError &) {
            std::erase(state->waiters, &suspension);
            throw;
        }
    }
    if (state && state->error)
        std::rethrow_exception(state->error);
}

void TaskHandle::State::end(std::exception_ptr escaped)
{
    running = false;
    error = std::move(escaped);
    for (Suspension *waiter : std::exchange(waiters, {}))
        waiter->wake();
}

} // namespace velmorix
