#pragma once

#include "tests/support/LoopStallWatch.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace velmorix {

// A safety net against a hang, not a measure of speed: anything that works ends far sooner.
inline constexpr std::chrono::milliseconds eventLoopLimit{10'000};

// One call that holds the event loop this long fails the test: it catches a blocking call (a
// synchronous D-Bus call, a sleep) on the thread that should stay responsive, not slowness.
inline constexpr std::chrono::milliseconds longestLoopStall{2'000};

// Thrown by runToEnd when the task has not ended within the limit; the test has failed then.
struct TaskDidNotEnd : std::exception
{
    const char *what() const noexcept override { return "the task did not end"; }
};

// `co_await NextTurn{context}` resumes from the next turn of the event loop, as any real await
// does.
struct NextTurn
{
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QMetaObject::invokeMethod(
            context, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

namespace detail {

inline void expectLoopKeptTurning(const LoopStallWatch &watch, std::chrono::milliseconds stallLimit)
{
    const std::chrono::milliseconds stall = watch.longestStall();
    if (stall > stallLimit) {
        ADD_FAILURE() << "one call held the event loop for " << stall.count() << " ms (at most "
                      << stallLimit.count() << " ms allowed): something blocks the thread";
    }
}

} // namespace detail

// Runs the event loop until `done()` holds. Fails the test and gives false after `limit`; fails
// it too when one call held the loop longer than `stallLimit` meanwhile.
inline bool runEventsUntil(const std::function<bool()> &done,
                           std::chrono::milliseconds limit = eventLoopLimit,
                           std::chrono::milliseconds stallLimit = longestLoopStall)
{
    const LoopStallWatch watch;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(limit);
    while (!done()) {
        if (!deadline.isActive()) {
            ADD_FAILURE() << "the condition did not come true within the event-loop limit";
            detail::expectLoopKeptTurning(watch, stallLimit);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    detail::expectLoopKeptTurning(watch, stallLimit);
    return true;
}

namespace detail {

template <typename T>
struct TaskOutcome
{
    bool ended = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
};

// Owns the task and the outcome, so a task that outlives a failed test touches nothing of it.
template <typename T>
QCoro::Task<> watchTask(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome->value.emplace(co_await task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->ended = true;
}

} // namespace detail

// Drives `task` to its end on the event loop and gives its result or rethrows its error, so a
// test asserts outside the coroutine. A task that does not end fails the test with TaskDidNotEnd;
// one whose step held the loop longer than `stallLimit` fails it too.
template <typename T>
T runToEnd(QCoro::Task<T> task, std::chrono::milliseconds limit = eventLoopLimit,
           std::chrono::milliseconds stallLimit = longestLoopStall)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::watchTask(std::move(task), outcome);
    if (!runEventsUntil([&outcome] { return outcome->ended; }, limit, stallLimit))
        throw TaskDidNotEnd();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace velmorix
