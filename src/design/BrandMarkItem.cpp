#include "design/BrandMarkItem.h"

#include "design/BrandMark.h"

#include <QtGui/QPainter>

namespace velmorix::design {

BrandMarkItem::BrandMarkItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(BrandMark::designSize.width(), BrandMark::designSize.height());
}

void BrandMarkItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void BrandMarkItem::setEvenOdd(bool evenOdd)
{
    if (evenOdd == m_evenOdd)
        return;
    m_evenOdd = evenOdd;
    update();
    Q_EMIT evenOddChanged();
}

void BrandMarkItem::paint(QPainter *painter)
{
    QPainterPath path = BrandMark::fitted(QRectF(0, 0, width(), height()));
    path.setFillRule(m_evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, m_color);
}

} // namespace velmorix::design
