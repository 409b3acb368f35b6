#include "kit/FlowLayout.h"

#include <algorithm>

namespace velmorix::kit {

QList<FlowLayout::Row> FlowLayout::rows(const QList<QSizeF> &sizes, std::optional<qreal> maxWidth,
                                        qreal spacing)
{
    QList<Row> rows;
    Row current;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes.at(i);
        if (current.indices.isEmpty()) {
            current = Row{{i}, size.width(), size.height()};
            continue;
        }
        const qreal widened = current.width + spacing + size.width();
        if (maxWidth && widened > *maxWidth) {
            rows.append(current);
            current = Row{{i}, size.width(), size.height()};
            continue;
        }
        current.indices.append(i);
        current.width = widened;
        current.height = std::max(current.height, size.height());
    }
    if (!current.indices.isEmpty())
        rows.append(current);
    return rows;
}

QSizeF FlowLayout::size(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth,
                        qreal spacing)
{
    const QList<Row> built = rows(sizes, proposedWidth, spacing);
    qreal widest = 0;
    qreal height = 0;
    for (const Row &row : built) {
        widest = std::max(widest, row.width);
        height += row.height;
    }
    if (!built.isEmpty())
        height += spacing * qreal(built.size() - 1);
    return {proposedWidth.value_or(widest), height};
}

QList<QPointF> FlowLayout::placements(const QList<QSizeF> &sizes, const QRectF &bounds,
                                      qreal spacing)
{
    QList<QPointF> points(sizes.size());
    qreal top = bounds.top();
    for (const Row &row : rows(sizes, bounds.width(), spacing)) {
        qreal left = bounds.left() + (bounds.width() - row.width) / 2;
        for (const qsizetype index : row.indices) {
            points[index] = QPointF(left, top);
            left += sizes.at(index).width() + spacing;
        }
        top += row.height + spacing;
    }
    return points;
}

FlowLayout::FlowLayout(QQuickItem *parent) : QQuickItem(parent) {}

void FlowLayout::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    polish();
    Q_EMIT spacingChanged();
}

void FlowLayout::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void FlowLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

QList<QQuickItem *> FlowLayout::laidOutChildren() const
{
    QList<QQuickItem *> children;
    for (QQuickItem *child : childItems()) {
        // A repeater stands among the children it makes without being one of them.
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            children.append(child);
    }
    return children;
}

void FlowLayout::updatePolish()
{
    const QList<QQuickItem *> children = laidOutChildren();
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (const QQuickItem *child : children)
        sizes.append(QSizeF(child->implicitWidth(), child->implicitHeight()));

    const QSizeF natural = size(sizes, std::nullopt, m_spacing);
    setImplicitWidth(natural.width());
    const std::optional<qreal> proposed =
        widthValid() ? std::optional(width()) : std::optional<qreal>();
    setImplicitHeight(size(sizes, proposed, m_spacing).height());

    const QList<QPointF> points = placements(
        sizes, QRectF(0, 0, widthValid() ? width() : natural.width(), height()), m_spacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(points.at(i));
        children[i]->setSize(sizes.at(i));
    }
}

} // namespace velmorix::kit
