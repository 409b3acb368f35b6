#pragma once

#include <QtGui/QColor>

class QPainter;

namespace velmorix::design {

// The loading figure: a ring and three bars that bob in turn, drawn for a time in seconds.
namespace BrandLoader {

// The ease-in-out timing curve, cubic Bezier (0.42, 0) (0.58, 1), solved by 24 bisections.
double easeInOut(double x);
// The vertical offset of bar 0, 1 or 2 at time t, in model units (200 across).
double barOffset(int bar, double t);
// One frame into a canvas `width` wide: the model space is 200 units across, y downwards.
void drawFrame(QPainter &painter, double width, double t, const QColor &color);

} // namespace BrandLoader

} // namespace velmorix::design
