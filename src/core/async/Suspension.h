#pragma once

#include <QtCore/QObject>

#include <coroutine>
#include <optional>
#include <stop_token>

namespace velmorix {

// One stop-aware wait in a coroutine: `co_await suspension` returns after wake(), or throws
// CancellationError once stop is requested. Whichever comes first resumes the coroutine, once,
// from the event loop of the thread that waits: never inside wake(), inside request_stop() (which
// may run on any thread) or inside a destructor, so neither path re-enters its caller. It throws
// whenever stop was requested by the time it resumes, so a normal return proves that the task's
// owner has not let go of it (see TaskHandle).
//
// The building block for every new stop-aware await: connect the completion signal to context()
// with a lambda that calls wake(); those connections end with the suspension. It lives in the
// coroutine's frame, is awaited once, and is used only on the thread that awaits it.
class Suspension final
{
public:
    explicit Suspension(std::stop_token stop);
    Suspension(const Suspension &) = delete;
    Suspension &operator=(const Suspension &) = delete;

    // Lives in the waiting thread, so a sender on another thread reaches it by a queued call.
    QObject *context() { return &m_context; }
    void wake();

    // Through a small awaiter, since GCC 12 copies an awaitable that await_transform() passes on
    // by reference.
    struct Awaiter
    {
        Suspension *suspension;

        bool await_ready() const noexcept { return suspension->ready(); }
        void await_suspend(std::coroutine_handle<> waiting) { suspension->suspend(waiting); }
        void await_resume() const { suspension->resumed(); }
    };
    Awaiter operator co_await() & { return Awaiter{this}; }

private:
    bool ready() const noexcept;
    void suspend(std::coroutine_handle<> waiting);
    void resumed() const;

    struct RequestResume
    {
        Suspension *suspension;
        void operator()() const;
    };

    void postResume();
    void resume();

    // First member, so it dies last: a resumption still posted to it is dropped with it.
    QObject m_context;
    std::stop_token m_stop;
    std::coroutine_handle<> m_waiting;
    bool m_woken = false;
    // Last member, so it dies first: its destructor waits for a callback running on another
    // thread, which still posts to m_context.
    std::optional<std::stop_callback<RequestResume>> m_onStop;
};

} // namespace velmorix
