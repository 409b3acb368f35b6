#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

namespace velmorix::design {

// The blurred image of a rounded rectangle that a shadow is stretched from (nine slices: the
// corners stay, the edges and the middle stretch). Qt Quick 6.4 has no blur effect, so shadows
// are drawn from this tile.
struct ShadowTile
{
    QImage image;
    // Width of the fixed border of each side, in pixels of `image`.
    int border = 0;
    // How far the blur reaches beyond the shape, in points.
    qreal spread = 0;

    // cornerRadius and blurRadius in points; the blur is Gaussian with a standard deviation of
    // half the radius, like the shadows of the design.
    static ShadowTile make(qreal cornerRadius, qreal blurRadius, const QColor &color,
                           qreal devicePixelRatio);
};

// Blurs an 8-bit alpha image in place (three box passes approximating a Gaussian of `sigma`
// pixels).
void blurAlpha(QImage &alpha, qreal sigma);

} // namespace velmorix::design
