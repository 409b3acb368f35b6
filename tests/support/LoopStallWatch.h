#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <chrono>

namespace velmorix {

// Measures how long the event loop went without turning while it lives: a short timer ticks,
// and the longest gap between two ticks (or since the last one) is the longest time one call
// held the loop. Waiting for events is not holding it: the timer fires through the wait.
class LoopStallWatch
{
public:
    LoopStallWatch();
    LoopStallWatch(const LoopStallWatch &) = delete;
    LoopStallWatch &operator=(const LoopStallWatch &) = delete;

    std::chrono::milliseconds longestStall() const;

private:
    void tick();

    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

} // namespace velmorix
