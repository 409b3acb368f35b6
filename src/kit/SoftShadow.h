#pragma once

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix::kit {

// A small blurred shadow of a rounded rectangle, for controls whose shadow is not one of the
// surface elevations. The item is larger than the shape by `reach` (twice the blur radius) on
// every side, so a caller places it with `anchors.fill: shape; anchors.margins: -reach`; the
// shape is drawn moved down by `offsetY`.
class SoftShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY styleChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY styleChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY styleChanged)
    Q_PROPERTY(qreal reach READ reach NOTIFY styleChanged)

public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);

    qreal reach() const { return m_blurRadius * 2; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void styleChanged();

private:
    QColor m_color = Qt::transparent;
    qreal m_radius = 0;
    qreal m_blurRadius = 0;
    qreal m_offsetY = 0;
};

} // namespace velmorix::kit
