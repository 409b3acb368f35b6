#include "design/AnimatedCanvas.h"

#include <QtQuick/QQuickWindow>

#include <cmath>

namespace velmorix::design {

AnimatedCanvas::AnimatedCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&m_clock, &FrameClock::ticked, this, [this] { update(); });
    connect(&m_clock, &QAbstractAnimation::stateChanged, this, &AnimatedCanvas::animatingChanged);
}

QVariant AnimatedCanvas::frozenAt() const
{
    return m_frozenAt ? QVariant(*m_frozenAt) : QVariant();
}

void AnimatedCanvas::setFrozenAt(const QVariant &value)
{
    std::optional<double> frozen;
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        if (ok && std::isfinite(seconds))
            frozen = seconds;
    }
    if (frozen == m_frozenAt)
        return;
    m_frozenAt = frozen;
    update();
    updateClock(window());
    Q_EMIT frozenAtChanged();
}

void AnimatedCanvas::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    update();
    updateClock(window());
    Q_EMIT reduceMotionChanged();
}

void AnimatedCanvas::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // A hidden or minimised window stops the clock as well.
        disconnect(m_windowVisibility);
        if (data.window)
            m_windowVisibility = connect(data.window, &QWindow::visibleChanged, this,
                                         [this] { updateClock(window()); });
        updateClock(data.window);
    } else if (change == ItemVisibleHasChanged)
        updateClock(window());
}

void AnimatedCanvas::updateClock(const QQuickWindow *shownIn)
{
    const bool shown = isVisible() && shownIn != nullptr && shownIn->isVisible();
    if (isLive() && shown) {
        if (m_clock.state() != QAbstractAnimation::Running)
            m_clock.start();
    } else if (m_clock.state() != QAbstractAnimation::Stopped) {
        m_clock.stop();
    }
}

} // namespace velmorix::design
