#pragma once

#include "core/async/CancellationError.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stop_token>
#include <variant>

namespace velmorix {

// A request's value or its error, so that one failing request never ends the operation that
// awaits it, and the operation judges the failure only once it knows it was not stopped: call
// throwIfStopped (or throwIfCancelled) before looking at `error`.
template <typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Outcome<T>> captured(QCoro::Task<T> request)
{
    Outcome<T> outcome;
    try {
        outcome.value.emplace(co_await request);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// The same for a request that gives no value: an empty value stands for its success.
inline QCoro::Task<Outcome<std::monostate>> captured(QCoro::Task<> request)
{
    Outcome<std::monostate> outcome;
    try {
        co_await request;
        outcome.value.emplace();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// Ends the awaiting operation when it was stopped, or when its request ended by a cancellation
// of its own: neither is a failure to judge.
template <typename T>
void throwIfCancelled(const Outcome<T> &outcome, const std::stop_token &stop)
{
    throwIfStopped(stop);
    if (isCancellation(outcome.error))
        throw CancellationError();
}

} // namespace velmorix
