#include "kit/StretchColumn.h"

namespace velmorix::kit {

StretchColumn::StretchColumn(QQuickItem *parent) : ChildStack(true, parent) {}

void StretchColumn::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    polish();
    Q_EMIT spacingChanged();
}

void StretchColumn::setEndRadius(qreal radius)
{
    if (radius == m_endRadius)
        return;
    m_endRadius = radius;
    Q_EMIT endRadiusChanged();
}

void StretchColumn::layoutChildren()
{
    const QList<QQuickItem *> children = laidOutChildren();
    QList<qreal> gaps;
    qreal y = 0;
    qreal widest = 0;
    for (qsizetype index = 0; index < children.size(); ++index) {
        QQuickItem *child = children[index];
        if (index > 0) {
            gaps.append(y);
            y += m_spacing;
        }
        widest = std::max(widest, child->implicitWidth());
        child->setPosition(QPointF(0, y));
        child->setWidth(width());
        y += child->height();
    }
    setImplicitSize(widest, y);
    QQuickItem *first = children.isEmpty() ? nullptr : children.first();
    QQuickItem *last = children.isEmpty() ? nullptr : children.last();
    if (gaps != m_gaps || first != m_first || last != m_last) {
        m_gaps = gaps;
        m_first = first;
        m_last = last;
        Q_EMIT gapsChanged();
    }
}

} // namespace velmorix::kit
