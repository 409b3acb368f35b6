#pragma once

#include "ui/conversation/FrameScheduler.h"

#include <QtCore/QPointer>

class QQuickWindow;

namespace velmorix::ui {

// The frames of a Qt Quick window: a request asks the window for an update, and the frame comes
// on the main thread once the window has advanced its animations, before the scene is
// synchronised. A window that is not shown makes no frames; what waits is applied once it shows.
class WindowFrameScheduler : public FrameScheduler
{
    Q_OBJECT

public:
    explicit WindowFrameScheduler(QQuickWindow *window, QObject *parent = nullptr);

    void requestFrame() override;

private:
    void windowAnimated();

    QPointer<QQuickWindow> m_window;
    bool m_requested = false;
};

} // namespace velmorix::ui
