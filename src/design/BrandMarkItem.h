#pragma once

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix::design {

// The brand mark filled in one colour, fitted into the item (`BrandMark { color: "white" }`).
class BrandMarkItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandMark)

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool evenOdd READ evenOdd WRITE setEvenOdd NOTIFY evenOddChanged)

public:
    explicit BrandMarkItem(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool evenOdd() const { return m_evenOdd; }
    void setEvenOdd(bool evenOdd);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void evenOddChanged();

private:
    QColor m_color = Qt::white;
    bool m_evenOdd = true;
};

} // namespace velmorix::design
