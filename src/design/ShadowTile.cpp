#include "design/ShadowTile.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velmorix::design {

namespace {

// Box widths whose three passes give a Gaussian of sigma (Kovesi's construction).
std::array<int, 3> boxWidths(qreal sigma)
{
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) /
                               (-4.0 * lower - 4.0));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[std::size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One running-sum box pass along a line of `count` samples spaced `stride` apart.
void boxLine(uchar *line, int count, int stride, int radius, std::vector<int> &scratch)
{
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = line[i * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    const auto at = [&](int i) { return i < 0 || i >= count ? 0 : scratch[std::size_t(i)]; };
    for (int i = -radius; i <= radius; ++i)
        sum += at(i);
    for (int i = 0; i < count; ++i) {
        line[i * stride] = uchar((sum + width / 2) / width);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

} // namespace

void blurAlpha(QImage &alpha, qreal sigma)
{
    if (sigma <= 0 || alpha.isNull())
        return;
    std::vector<int> scratch;
    for (const int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y = 0; y < alpha.height(); ++y)
            boxLine(alpha.scanLine(y), alpha.width(), 1, radius, scratch);
        const int stride = int(alpha.bytesPerLine());
        for (int x = 0; x < alpha.width(); ++x)
            boxLine(alpha.bits() + x, alpha.height(), stride, radius, scratch);
    }
}

ShadowTile ShadowTile::make(qreal cornerRadius, qreal blurRadius, const QColor &color,
                            qreal devicePixelRatio)
{
    ShadowTile tile;
    const qreal sigma = blurRadius / 2.0;
    tile.spread = std::ceil(3.0 * sigma);
    const qreal radius = std::max<qreal>(cornerRadius, 0);
    // The fixed corners, then one stretchable point in the middle.
    const qreal side = 2.0 * (tile.spread + radius) + 1.0;
    const int pixels = int(std::ceil(side * devicePixelRatio));
    tile.border = int(std::floor((tile.spread + radius) * devicePixelRatio));

    QImage alpha(pixels, pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(tile.spread, tile.spread, side - 2 * tile.spread, side - 2 * tile.spread),
            radius, radius);
        painter.fillPath(shape, Qt::black);
    }
    blurAlpha(alpha, sigma * devicePixelRatio);

    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    const float alphaScale = color.alphaF();
    for (int y = 0; y < pixels; ++y) {
        const uchar *source = alpha.constScanLine(y);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const float a = alphaScale * float(source[x]) / 255.0f;
            target[x] =
                qRgba(int(std::lround(color.redF() * a * 255.0f)),
                      int(std::lround(color.greenF() * a * 255.0f)),
                      int(std::lround(color.blueF() * a * 255.0f)), int(std::lround(a * 255.0f)));
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);
    tile.image = std::move(image);
    return tile;
}

} // namespace velmorix::design
