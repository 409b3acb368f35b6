#include "design/Pill.h"

#include <QtGui/QPainterPath>

#include <algorithm>

namespace velmorix::design {

std::optional<RoundedRect> Pill::outline(const QRectF &frame) const
{
    const QRectF rect = frame.adjusted(insetAmount, insetAmount, -insetAmount, -insetAmount);
    if (!(rect.width() > 0 && rect.height() > 0))
        return std::nullopt;
    return RoundedRect{rect, std::min(rect.width(), rect.height()) * 0.5};
}

QPainterPath Pill::path(const QRectF &frame) const
{
    QPainterPath path;
    if (const auto capsule = outline(frame))
        path.addRoundedRect(capsule->rect, capsule->radius, capsule->radius);
    return path;
}

} // namespace velmorix::design
