#pragma once

#include "core/async/CancellationError.h"
#include "core/async/WaiterList.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>

namespace velmorix {

// What a task runs: a callable that starts the task's coroutine from the task's stop token.
template <typename Body>
concept TaskBody = std::is_invocable_r_v<QCoro::Task<>, Body &, std::stop_token>;

// Owns one running task: the coroutine of a body `QCoro::Task<>(std::stop_token)` and the stop
// source of that token. cancel() or destroying the handle requests stop; the body then unwinds
// from its next await. The body object (a lambda with its captures) lives until the coroutine
// has ended, even when the handle is gone first, so a coroutine lambda may use its captures after
// any await.
//
// A QObject that runs a member coroutine keeps its handle as its last member, so that dying it
// requests stop before anything else goes; every await in the body takes the body's token, and
// each of them throws CancellationError instead of returning into a destroyed `this`.
class TaskHandle final
{
public:
    TaskHandle() = default;

    // Runs `body` at once, up to its first suspension.
    template <TaskBody Body>
    [[nodiscard]] static TaskHandle start(Body body)
    {
        auto state = std::make_shared<State>();
        run(state, std::move(body));
        return TaskHandle(std::move(state));
    }

    TaskHandle(TaskHandle &&other) noexcept = default;
    // Cancels the task this handle held.
    TaskHandle &operator=(TaskHandle &&other) noexcept;
    TaskHandle(const TaskHandle &) = delete;
    TaskHandle &operator=(const TaskHandle &) = delete;
    ~TaskHandle();

    void cancel();
    // True until the body has ended, which after cancel() is a later event-loop turn.
    bool isRunning() const;
    // Completes when the body has ended and rethrows an error that escaped it; the task's own
    // cancellation is no error. Throws CancellationError only when `stop`, the awaiter's own, is
    // requested; the task runs on.
    QCoro::Task<> finished(std::stop_token stop) const;

private:
    // Shared by the handle, the running body and whoever awaits finished().
    struct State
    {
        std::stop_source stop;
        bool running = true;
        std::exception_ptr error;
        WaiterList waiters;

        void end(std::exception_ptr escaped);
    };

    explicit TaskHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // The body is a parameter, so it lives in this coroutine's frame until the body has ended.
    template <TaskBody Body>
    static QCoro::Task<> run(std::shared_ptr<State> state, Body body)
    {
        std::exception_ptr escaped;
        try {
            co_await std::invoke(body, state->stop.get_token());
        } catch (const CancellationError &) {
        } catch (...) {
            // Kept for finished(); a detached coroutine must never carry it to the event loop.
            escaped = std::current_exception();
        }
        state->end(std::move(escaped));
    }

    static QCoro::Task<> awaitEnd(std::shared_ptr<State> state, std::stop_token stop);

    std::shared_ptr<State> m_state;
};

} // namespace velmorix
