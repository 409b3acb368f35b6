#pragma once

#include "design/AnimatedCanvas.h"

#include <QtGui/QColor>

namespace velmorix::design {

// The loader's canvas; BrandLoader.qml gives it its size, colour and the environment.
class BrandLoaderCanvas : public velmorix::design::AnimatedCanvas
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // "large" (120 x 60 points) or "small" (50 x 25 points).
    Q_PROPERTY(QString size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit BrandLoaderCanvas(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QString size() const { return m_small ? QStringLiteral("small") : QStringLiteral("large"); }
    void setSize(const QString &size);
    // The time drawn now: the frozen time, 0 under reduced motion, otherwise the seconds since
    // the first animated loader frame of the process, so every loader moves in step.
    double frameTime() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void sizeChanged();

private:
    QColor m_color = Qt::black;
    bool m_small = false;
};

} // namespace velmorix::design
