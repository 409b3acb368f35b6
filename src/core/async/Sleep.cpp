#include "core/async/Sleep.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <utility>

namespace velmorix {

QCoro::Task<> sleepFor(std::chrono::milliseconds delay, std::stop_token stop)
{
    throwIfStopped(stop);
    Suspension suspension(std::move(stop));
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, suspension.context(),
                     [&suspension] { suspension.wake(); });
    timer.start(std::max(delay, std::chrono::milliseconds(0)));
    co_await suspension;
}

Sleeper liveSleeper()
{
    return &sleepFor;
}

} // namespace velmorix
