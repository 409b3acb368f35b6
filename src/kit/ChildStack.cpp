#include "kit/ChildStack.h"

namespace velmorix::kit {

ChildStack::ChildStack(bool naturalIsHeight, QQuickItem *parent)
    : QQuickItem(parent), m_naturalIsHeight(naturalIsHeight)
{
    setFlag(ItemHasContents, false);
}

QList<QQuickItem *> ChildStack::laidOutChildren() const
{
    QList<QQuickItem *> children;
    const QList<QQuickItem *> all = childItems();
    for (QQuickItem *child : all) {
        // A child counts while it is meant to be shown; inside a hidden stack every child reads
        // as hidden, so the stack's own visibility is left out of the question.
        const bool shown = child->isVisible() || !isVisible();
        if (shown && !child->inherits("QQuickRepeater"))
            children.append(child);
    }
    return children;
}

void ChildStack::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    } else if (change == ItemVisibleHasChanged) {
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void ChildStack::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void ChildStack::updatePolish()
{
    layoutChildren();
}

void ChildStack::componentComplete()
{
    QQuickItem::componentComplete();
    // Until the first frame, a caller reading sizes and positions gets the laid-out ones.
    layoutChildren();
}

void ChildStack::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    if (m_naturalIsHeight)
        connect(child, &QQuickItem::heightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

} // namespace velmorix::kit
