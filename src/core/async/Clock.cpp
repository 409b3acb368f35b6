#include "core/async/Clock.h"

namespace velmorix {

Clock liveClock()
{
    return &QDateTime::currentDateTimeUtc;
}

} // namespace velmorix
