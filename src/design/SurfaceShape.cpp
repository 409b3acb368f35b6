#include "design/SurfaceShape.h"

#include "design/Pill.h"

#include <algorithm>

namespace velmorix::design {

namespace {

struct Outline
{
    QRectF rect;
    qreal radius = 0;
    bool empty = true;
};

Outline outlineOf(qreal width, qreal height, qreal radius, bool pill, qreal insetAmount)
{
    const QRectF frame(0, 0, width, height);
    if (pill) {
        const auto capsule = Pill{insetAmount}.outline(frame);
        if (!capsule)
            return {};
        return {capsule->rect, capsule->radius, false};
    }
    const bool empty = !(width > 0 && height > 0);
    return {frame, empty ? 0 : std::clamp(radius, 0.0, std::min(width, height) / 2), empty};
}

} // namespace

void SurfaceShape::change(qreal &field, qreal value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT shapeChanged();
}

void SurfaceShape::setFrameWidth(qreal width)
{
    change(m_width, width);
}

void SurfaceShape::setFrameHeight(qreal height)
{
    change(m_height, height);
}

void SurfaceShape::setRadius(qreal radius)
{
    change(m_radius, radius);
}

void SurfaceShape::setPill(bool pill)
{
    if (pill == m_pill)
        return;
    m_pill = pill;
    Q_EMIT shapeChanged();
}

void SurfaceShape::setInsetAmount(qreal amount)
{
    change(m_insetAmount, amount);
}

QRectF SurfaceShape::rect() const
{
    return outlineOf(m_width, m_height, m_radius, m_pill, m_insetAmount).rect;
}

qreal SurfaceShape::cornerRadius() const
{
    return outlineOf(m_width, m_height, m_radius, m_pill, m_insetAmount).radius;
}

bool SurfaceShape::isEmpty() const
{
    return outlineOf(m_width, m_height, m_radius, m_pill, m_insetAmount).empty;
}

} // namespace velmorix::design
