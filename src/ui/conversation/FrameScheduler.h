#pragma once

#include <QtCore/QObject>

namespace velmorix::ui {

// When the next frame is made. Views coalesce changes that come faster than frames: they ask
// for a frame and apply what waits once it comes.
class FrameScheduler : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks for one frame; any number of requests before it comes get that one frame.
    virtual void requestFrame() = 0;

Q_SIGNALS:
    // The frame asked for is about to be made: apply what waits for it.
    void frame();
};

} // namespace velmorix::ui
