#pragma once

#include <QtCore/QAbstractAnimation>

namespace velmorix::design {

// Ticks once per animation frame of the Qt Quick animation driver (the display's refresh while
// a window renders) for as long as it runs; animated canvases redraw on each tick and stop the
// clock when they are not shown, so nothing repaints off screen.
class FrameClock final : public QAbstractAnimation
{
    Q_OBJECT

public:
    using QAbstractAnimation::QAbstractAnimation;

    int duration() const override { return -1; }

Q_SIGNALS:
    void ticked();

protected:
    void updateCurrentTime(int) override { Q_EMIT ticked(); }
};

} // namespace velmorix::design
