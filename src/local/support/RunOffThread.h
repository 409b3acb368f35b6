#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace velmorix::local {

// Runs blocking disk work on a pool thread and resumes the caller on its own thread when the work
// has ended; an exception thrown by the work is rethrown here. Deliberately not cancellable: a
// store that started a write must learn how it ended before it decides what its memory holds. The
// work touches no state shared with the caller.
QCoro::Task<> runOffThread(std::function<void()> work);

} // namespace velmorix::local
