#pragma once

#include <QCoro/QCoroTask>

#include <deque>
#include <stop_token>
#include <utility>

namespace velmorix {

class Suspension;

// A first-in-first-out lock for coroutines of one thread: `auto held = co_await mutex.lock(stop);`
// keeps others out across every await until `held` goes. Waiters get the lock in the order they
// asked for it. A waiter is resumed from the event loop, never inside the release, so the
// releasing code runs on to its next await undisturbed. A waiter whose stop is requested leaves
// the queue with CancellationError and the others keep their order; one stopped just as the lock
// was handed to it passes the lock on. The mutex must outlive its holders and waiters.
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

    [[nodiscard]] QCoro::Task<Guard> lock(std::stop_token stop);
    bool isLocked() const { return m_locked; }

private:
    void unlock();

    bool m_locked = false;
    // Each waiter's own wait, woken once the lock has been handed to it.
    std::deque<Suspension *> m_waiters;
};

} // namespace velmorix
