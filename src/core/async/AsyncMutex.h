#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <coroutine>
#include <deque>
#include <utility>

namespace velmorix {

// A first-in-first-out lock for coroutines of one thread: `auto held = co_await mutex.lock();`
// keeps others out across every await until `held` goes. Waiters get the lock in the order they
// asked for it. A waiter is resumed from the event loop, never inside the release, so the
// releasing code runs on to its next await undisturbed. The mutex must outlive its holders and
// waiters.
class AsyncMutex final
{
public:
    class Guard
    {
    public:
        Guard() = default;
        Guard(Guard &&other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { release(); }

        bool ownsLock() const { return m_mutex != nullptr; }
        void release();

    private:
        friend class AsyncMutex;
        explicit Guard(AsyncMutex *mutex) : m_mutex(mutex) {}

        AsyncMutex *m_mutex = nullptr;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    [[nodiscard]] QCoro::Task<Guard> lock();
    bool isLocked() const { return m_locked; }

private:
    // Waits in the queue; resumed only once the lock has been handed to it.
    struct Turn
    {
        AsyncMutex *mutex;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { mutex->m_waiters.push_back(waiting); }
        void await_resume() const noexcept {}
    };

    void unlock();

    // Resumptions are posted to it, and dropped with it.
    QObject m_context;
    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace velmorix
