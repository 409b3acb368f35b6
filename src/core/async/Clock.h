#pragma once

#include <QtCore/QDateTime>

#include <functional>

namespace velmorix {

// What time it is now, in UTC; given to a model's constructor so that tests set the time.
using Clock = std::function<QDateTime()>;

Clock liveClock();

} // namespace velmorix
