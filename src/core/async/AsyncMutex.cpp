#include "core/async/AsyncMutex.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <algorithm>

namespace velmorix {

AsyncMutex::Guard &AsyncMutex::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        release();
        m_mutex = std::exchange(other.m_mutex, nullptr);
    }
    return *this;
}

void AsyncMutex::Guard::release()
{
    if (auto *mutex = std::exchange(m_mutex, nullptr))
        mutex->unlock();
}

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock(std::stop_token stop)
{
    throwIfStopped(stop);
    if (!m_locked) {
        m_locked = true;
        co_return Guard(this);
    }
    Suspension turn(std::move(stop));
    m_waiters.push_back(&turn);
    try {
        co_await turn;
    } catch (const CancellationError &) {
        const auto queued = std::find(m_waiters.begin(), m_waiters.end(), &turn);
        if (queued != m_waiters.end())
            m_waiters.erase(queued);
        else
            unlock(); // Handed to us as we gave up: the next in line gets it.
        throw;
    }
    co_return Guard(this);
}

void AsyncMutex::unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock passes straight to the first waiter and stays taken, so nobody can slip in
    // before it runs. The waiter resumes from the event loop, not inside this call.
    Suspension *next = m_waiters.front();
    m_waiters.pop_front();
    next->wake();
}

} // namespace velmorix
