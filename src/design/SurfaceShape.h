#pragma once

#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// The outline a surface is drawn in, within its frame: a rounded rectangle of `radius` (capped
// at half the shorter side) over the whole frame, or, when `pill` is set, the capsule of a Pill
// inset by `insetAmount`, which may leave nothing to draw.
class SurfaceShape : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal frameWidth READ frameWidth WRITE setFrameWidth NOTIFY shapeChanged)
    Q_PROPERTY(qreal frameHeight READ frameHeight WRITE setFrameHeight NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(bool pill READ isPill WRITE setPill NOTIFY shapeChanged)
    Q_PROPERTY(qreal insetAmount READ insetAmount WRITE setInsetAmount NOTIFY shapeChanged)
    Q_PROPERTY(QRectF rect READ rect NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY shapeChanged)

public:
    using QObject::QObject;

    qreal frameWidth() const { return m_width; }
    void setFrameWidth(qreal width);
    qreal frameHeight() const { return m_height; }
    void setFrameHeight(qreal height);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool isPill() const { return m_pill; }
    void setPill(bool pill);
    qreal insetAmount() const { return m_insetAmount; }
    void setInsetAmount(qreal amount);

    QRectF rect() const;
    qreal cornerRadius() const;
    bool isEmpty() const;

Q_SIGNALS:
    void shapeChanged();

private:
    void change(qreal &field, qreal value);

    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_radius = 0;
    bool m_pill = false;
    qreal m_insetAmount = 0;
};

} // namespace velmorix::design
