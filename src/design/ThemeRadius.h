#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// Corner radii in points (`Theme.radius.card`).
class ThemeRadius : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(qreal small READ small CONSTANT)
    Q_PROPERTY(qreal control READ control CONSTANT)
    Q_PROPERTY(qreal card READ card CONSTANT)
    Q_PROPERTY(qreal bubble READ bubble CONSTANT)
    Q_PROPERTY(qreal composer READ composer CONSTANT)
    Q_PROPERTY(qreal panel READ panel CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal smallValue = 8;
    static constexpr qreal controlValue = 10;
    static constexpr qreal cardValue = 12;
    static constexpr qreal bubbleValue = 20;
    static constexpr qreal composerValue = 24;
    static constexpr qreal panelValue = 20;

    qreal small() const { return smallValue; }
    qreal control() const { return controlValue; }
    qreal card() const { return cardValue; }
    qreal bubble() const { return bubbleValue; }
    qreal composer() const { return composerValue; }
    qreal panel() const { return panelValue; }
};

} // namespace velmorix::design
