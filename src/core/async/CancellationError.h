#pragma once

#include "core/async/KeptError.h"

#include <exception>
#include <stop_token>

namespace velmorix {

// Thrown at an await point once stop has been requested for the task that waits there. It only
// unwinds the cancelled task: a catch site lets it pass (or ends quietly) and never turns it into
// a message, and TaskHandle swallows it at the top of the task.
struct CancellationError : std::exception
{
    const char *what() const noexcept override { return "cancelled"; }
};

// For a check between awaits, and after an await that takes no stop token.
inline void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested())
        throw CancellationError();
}

// Whether a kept error is a cancellation; false for none.
inline bool isCancellation(const std::exception_ptr &error)
{
    return isErrorOf<CancellationError>(error);
}

} // namespace velmorix
