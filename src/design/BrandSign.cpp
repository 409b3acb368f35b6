#include "design/BrandSign.h"

#include "design/BrandGradient.h"
#include "design/BrandMark.h"

#include <QtGui/QPainter>

namespace velmorix::design {

BrandSign::BrandSign(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void BrandSign::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    update();
    Q_EMIT sizeChanged();
}

void BrandSign::draw(QPainter &painter, qreal size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandGradient::linear(square));
    painter.drawEllipse(square);
    const QSizeF box(size * 0.5625, size * 0.375);
    QPainterPath mark = BrandMark::fitted(
        QRectF(QPointF((size - box.width()) / 2, (size - box.height()) / 2), box));
    mark.setFillRule(Qt::OddEvenFill);
    painter.fillPath(mark, Qt::white);
}

void BrandSign::paint(QPainter *painter)
{
    painter->translate((width() - m_size) / 2, (height() - m_size) / 2);
    draw(*painter, m_size);
}

} // namespace velmorix::design
