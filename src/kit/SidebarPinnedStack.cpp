#include "kit/SidebarPinnedStack.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmorix::kit {

SidebarPinnedStack::SidebarPinnedStack(QQuickItem *parent) : ChildStack(false, parent) {}

QList<qreal> SidebarPinnedStack::heights(const QList<qreal> &natural, qreal limit,
                                         qreal bottomInset, std::optional<qreal> proposedHeight)
{
    const qreal available =
        std::min(limit, proposedHeight.value_or(std::numeric_limits<qreal>::infinity()));
    if (!std::isfinite(available))
        return natural;

    QList<qreal> wanted;
    wanted.reserve(natural.size());
    for (const qreal height : natural)
        wanted.append(std::max<qreal>(height, 0));
    const qreal total = std::accumulate(wanted.cbegin(), wanted.cend(), qreal(0));
    qreal budget = std::max<qreal>(available - bottomInset, 0);
    if (budget >= total)
        return wanted;

    // Shortest first (the upper of two equal ones first): each takes what it needs or an equal
    // share of what is left, whichever is less.
    QList<qsizetype> order(wanted.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&wanted](qsizetype a, qsizetype b) { return wanted[a] < wanted[b]; });
    QList<qreal> granted(wanted.size(), 0);
    qsizetype left = order.size();
    for (const qsizetype index : order) {
        const qreal share = std::min(wanted[index], budget / qreal(left));
        granted[index] = share;
        budget -= share;
        --left;
    }
    return granted;
}

qreal SidebarPinnedStack::stackHeight(const QList<qreal> &heights, qreal bottomInset)
{
    const qreal sum = std::accumulate(heights.cbegin(), heights.cend(), qreal(0));
    return sum > 0 ? sum + bottomInset : 0;
}

void SidebarPinnedStack::setLimit(qreal limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    polish();
    Q_EMIT limitChanged();
}

void SidebarPinnedStack::setBottomInset(qreal inset)
{
    if (inset == m_bottomInset)
        return;
    m_bottomInset = inset;
    polish();
    Q_EMIT bottomInsetChanged();
}

void SidebarPinnedStack::layoutChildren()
{
    const QList<QQuickItem *> children = laidOutChildren();
    QList<qreal> natural;
    qreal widest = 0;
    for (QQuickItem *child : children) {
        // A child's natural height is measured at the stack's width (text may wrap).
        if (width() > 0)
            child->setWidth(width());
        natural.append(child->implicitHeight());
        widest = std::max(widest, child->implicitWidth());
    }
    setImplicitSize(
        widest, stackHeight(heights(natural, m_limit, m_bottomInset, std::nullopt), m_bottomInset));

    const QList<qreal> placed = heights(natural, m_limit, m_bottomInset, height());
    qreal y = 0;
    for (qsizetype index = 0; index < children.size(); ++index) {
        QQuickItem *child = children[index];
        child->setPosition(QPointF(0, y));
        child->setSize(QSizeF(width(), placed[index]));
        y += placed[index];
    }
}

} // namespace velmorix::kit
