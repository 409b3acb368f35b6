#include "design/BrandGradient.h"

namespace velmorix::design::BrandGradient {

QGradientStops stops()
{
    return {{0.0, QColor(0xFC, 0xDA, 0xB9)},
            {0.48, QColor(0xF1, 0x81, 0x61)},
            {1.0, QColor(0x64, 0x64, 0xC7)}};
}

QLinearGradient linear(const QRectF &rect)
{
    QLinearGradient gradient(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    gradient.setStops(stops());
    return gradient;
}

} // namespace velmorix::design::BrandGradient
