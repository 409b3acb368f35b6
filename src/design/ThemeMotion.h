#pragma once

#include <QtCore/QEasingCurve>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// Animation tokens (`Theme.motion`): each spring as a duration and an easing curve for Qt Quick
// animations, e.g. `NumberAnimation { duration: Theme.motion.quickDuration;
// easing: Theme.motion.quickEasing }`.
class ThemeMotion : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(int quickDuration READ quickDuration CONSTANT)
    Q_PROPERTY(QEasingCurve quickEasing READ quickEasing CONSTANT)
    Q_PROPERTY(int standardDuration READ standardDuration CONSTANT)
    Q_PROPERTY(QEasingCurve standardEasing READ standardEasing CONSTANT)
    Q_PROPERTY(int gentleDuration READ gentleDuration CONSTANT)
    Q_PROPERTY(QEasingCurve gentleEasing READ gentleEasing CONSTANT)
    Q_PROPERTY(qreal pressedScale READ pressedScale CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal pressedScaleValue = 0.97;

    int quickDuration() const;
    QEasingCurve quickEasing() const;
    int standardDuration() const;
    QEasingCurve standardEasing() const;
    int gentleDuration() const;
    QEasingCurve gentleEasing() const;
    qreal pressedScale() const { return pressedScaleValue; }
};

} // namespace velmorix::design
