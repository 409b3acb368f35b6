#include "core/async/AsyncMutex.h"

#include <QtCore/QMetaObject>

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

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock()
{
    if (!m_locked) {
        m_locked = true;
        co_return Guard(this);
    }
    co_await Turn{this};
    co_return Guard(this);
}

void AsyncMutex::unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock passes straight to the first waiter and stays taken, so nobody can slip in
    // before it runs.
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QMetaObject::invokeMethod(
        &m_context, [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace velmorix
