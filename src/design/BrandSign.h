#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix::design {

// The round brand sign: the white mark on a disc of the brand gradient, `size` points across.
// Decorative: hidden from assistive technologies.
class BrandSign : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit BrandSign(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    // Draws the sign into a size x size square at the origin.
    static void draw(QPainter &painter, qreal size);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 28;
};

} // namespace velmorix::design
