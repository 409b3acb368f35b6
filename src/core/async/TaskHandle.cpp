#include "core/async/TaskHandle.h"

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
    if (state && state->running)
        co_await state->waiters.wait(std::move(stop));
    if (state && state->error)
        std::rethrow_exception(state->error);
}

void TaskHandle::State::end(std::exception_ptr escaped)
{
    running = false;
    error = std::move(escaped);
    waiters.wakeAll();
}

} // namespace velmorix
