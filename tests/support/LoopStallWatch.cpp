#include "tests/support/LoopStallWatch.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace velmorix {

LoopStallWatch::LoopStallWatch()
{
    m_ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
    m_ticks.start(20ms);
    m_sinceTick.start();
}

std::chrono::milliseconds LoopStallWatch::longestStall() const
{
    return std::chrono::milliseconds(std::max(m_longest, m_sinceTick.elapsed()));
}

void LoopStallWatch::tick()
{
    m_longest = std::max(m_longest, m_sinceTick.restart());
}

} // namespace velmorix
