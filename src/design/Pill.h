#pragma once

#include <QtCore/QRectF>

#include <optional>

class QPainterPath;

namespace velmorix::design {

// A rectangle with circular corners of one radius.
struct RoundedRect
{
    QRectF rect;
    qreal radius = 0;

    bool operator==(const RoundedRect &) const = default;
};

// The capsule of badges, tabs and round buttons: it fills the frame it is offered, less
// `insetAmount` on every side, with ends of half the shorter side (a circle when square).
struct Pill
{
    qreal insetAmount = 0;

    // A pill whose inset is this one's plus `amount`.
    Pill inset(qreal amount) const { return Pill{insetAmount + amount}; }
    // The capsule in `frame`; nothing when the inset leaves no width or no height.
    std::optional<RoundedRect> outline(const QRectF &frame) const;
    // The capsule's outline as a path; empty when there is no capsule.
    QPainterPath path(const QRectF &frame) const;

    bool operator==(const Pill &) const = default;
};

} // namespace velmorix::design
