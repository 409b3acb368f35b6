#pragma once

#include "design/FrameClock.h"

#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>

namespace velmorix::design {

// A canvas drawn from a clock: live it repaints on every frame while it is shown in a window;
// with `frozenAt` (seconds) it draws that single frame, and under reduced motion one still
// frame, and then never repaints by itself.
class AnimatedCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS

    // A number freezes the canvas at that time; undefined makes it live.
    Q_PROPERTY(QVariant frozenAt READ frozenAt WRITE setFrozenAt NOTIFY frozenAtChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)

public:
    explicit AnimatedCanvas(QQuickItem *parent = nullptr);

    QVariant frozenAt() const;
    void setFrozenAt(const QVariant &value);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool isAnimating() const { return m_clock.state() == QAbstractAnimation::Running; }

Q_SIGNALS:
    void frozenAtChanged();
    void reduceMotionChanged();
    void animatingChanged();

protected:
    std::optional<double> frozenTime() const { return m_frozenAt; }
    bool isLive() const { return !m_frozenAt && !m_reduceMotion; }
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void updateClock(const QQuickWindow *shownIn);

    FrameClock m_clock;
    std::optional<double> m_frozenAt;
    bool m_reduceMotion = false;
    QMetaObject::Connection m_windowVisibility;
};

} // namespace velmorix::design
