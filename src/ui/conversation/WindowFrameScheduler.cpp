#include "ui/conversation/WindowFrameScheduler.h"

#include <QtQuick/QQuickWindow>

#include <utility>

namespace velmorix::ui {

WindowFrameScheduler::WindowFrameScheduler(QQuickWindow *window, QObject *parent)
    : FrameScheduler(parent), m_window(window)
{
    if (window) {
        connect(window, &QQuickWindow::afterAnimating, this, &WindowFrameScheduler::windowAnimated);
    }
}

void WindowFrameScheduler::requestFrame()
{
    if (m_requested || !m_window)
        return;
    m_requested = true;
    m_window->update();
}

void WindowFrameScheduler::windowAnimated()
{
    if (!std::exchange(m_requested, false))
        return;
    Q_EMIT frame();
}

} // namespace velmorix::ui
