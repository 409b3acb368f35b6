#pragma once

#include <QtCore/QRectF>
#include <QtGui/QLinearGradient>

namespace velmorix::design {

// The brand's three-colour gradient, top to bottom: #FCDAB9 at 0, #F18161 at 0.48 and #6464C7
// (the brand colour) at 1.
namespace BrandGradient {

QGradientStops stops();
// The gradient from the top edge of rect to its bottom edge.
QLinearGradient linear(const QRectF &rect);

} // namespace BrandGradient

} // namespace velmorix::design
