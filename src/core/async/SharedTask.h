#pragma once

#include "core/async/CancellationError.h"
#include "core/async/WaiterList.h"

#include <QCoro/QCoroTask>
#include <QtCore/QtGlobal>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace velmorix {

// One running operation whose outcome any number of coroutines await, each as often as it likes
// (a QCoro::Task can be awaited only once). Every waiter waits under its own stop token: a
// waiter that is cancelled stops waiting, and the operation runs on for the others; nothing but
// its own body ends it. Copies share the operation. Used on one thread.
template <typename T>
class SharedTask final
{
public:
    SharedTask() = default;

    // Runs `body()` at once, up to its first suspension. The body object (a lambda with its
    // captures) lives until the operation has ended.
    template <typename Body>
    requires std::is_invocable_r_v<QCoro::Task<T>, Body &> [[nodiscard]] static SharedTask
    start(Body body)
    {
        auto state = std::make_shared<State>();
        run(state, std::move(body));
        return SharedTask(std::move(state));
    }

    // False for an empty handle and once the operation has ended.
    bool isRunning() const { return m_state && !m_state->ended; }

    // The operation's value, or its error rethrown, to every waiter alike. Throws
    // CancellationError once `stop` is requested first; the operation goes on.
    QCoro::Task<T> result(std::stop_token stop) const
    {
        return awaitOutcome(m_state, std::move(stop));
    }

private:
    struct State
    {
        bool ended = false;
        std::optional<T> value;
        std::exception_ptr error;
        WaiterList waiters;
    };

    explicit SharedTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // The body is a parameter, so it lives in this coroutine's frame until the body has ended.
    template <typename Body>
    static QCoro::Task<> run(std::shared_ptr<State> state, Body body)
    {
        try {
            state->value.emplace(co_await std::invoke(body));
        } catch (...) {
            // Kept for the waiters; a detached coroutine must never carry it to the event loop.
            state->error = std::current_exception();
        }
        state->ended = true;
        state->waiters.wakeAll();
    }

    static QCoro::Task<T> awaitOutcome(std::shared_ptr<State> state, std::stop_token stop)
    {
        Q_ASSERT(state);
        throwIfStopped(stop);
        if (!state->ended)
            co_await state->waiters.wait(std::move(stop));
        if (state->error)
            std::rethrow_exception(state->error);
        // A copy: QCoro moves from a non-const lvalue given to co_return, and every waiter needs
        // the value.
        co_return T(*state->value);
    }

    std::shared_ptr<State> m_state;
};

} // namespace velmorix
