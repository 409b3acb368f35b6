#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <stop_token>

namespace velmorix {

// Waits `delay` on the event loop (a negative delay counts as none); throws CancellationError as
// soon as stop is requested.
QCoro::Task<> sleepFor(std::chrono::milliseconds delay, std::stop_token stop);

// How a model waits, given to its constructor so that tests drive time with FakeSleeper. Like
// every std::function that returns a task, it forwards to a coroutine function that takes its
// arguments by value, never to a coroutine lambda with captures.
using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds, std::stop_token)>;

Sleeper liveSleeper();

} // namespace velmorix
