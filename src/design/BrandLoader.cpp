#include "design/BrandLoader.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace velmorix::design::BrandLoader {

double easeInOut(double x)
{
    const auto bx = [](double u) {
        return 3 * u * (1 - u) * (1 - u) * 0.42 + 3 * u * u * (1 - u) * 0.58 + u * u * u;
    };
    const auto by = [](double u) { return 3 * u * u * (1 - u) + u * u * u; };
    double low = 0;
    double high = 1;
    for (int i = 0; i < 24; ++i) {
        const double middle = (low + high) / 2;
        if (bx(middle) < x)
            low = middle;
        else
            high = middle;
    }
    return by((low + high) / 2);
}

double barOffset(int bar, double t)
{
    const double q = t - 0.2 * bar;
    if (q <= 0)
        return 0;
    const double p = q - std::floor(q);
    if (p < 0.25)
        return -4 * easeInOut(4 * p);
    if (p < 0.75)
        return 8 * easeInOut(2 * (p - 0.25)) - 4;
    return 4 - 4 * easeInOut(4 * (p - 0.75));
}

void drawFrame(QPainter &painter, double width, double t, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = width / 200.0;
    painter.scale(scale, scale);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(QRectF(26, 31, 28, 28));
    ring.addEllipse(QRectF(34, 39, 12, 12));
    painter.fillPath(ring, color);
    for (int bar = 0; bar < 3; ++bar) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(60 + 20 * bar, 20 + barOffset(bar, t), 10, 45), 2, 2);
        painter.fillPath(shape, color);
    }
    painter.restore();
}

} // namespace velmorix::design::BrandLoader
