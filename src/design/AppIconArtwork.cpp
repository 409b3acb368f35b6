#include "design/AppIconArtwork.h"

#include "design/BrandGradient.h"
#include "design/BrandMark.h"
#include "design/ShadowTile.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmorix::design {

namespace {

// Fills `shape` blurred and moved down, as a soft black shadow.
void drawShadow(QPainter &painter, const QPainterPath &shape, qreal alpha, qreal blur,
                qreal offsetY)
{
    const qreal scale = painter.device()->devicePixelRatioF();
    const qreal sigma = blur / 2;
    const qreal margin = std::ceil(3 * sigma) + 1;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels((area.size() * scale).toSize() + QSize(1, 1));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.scale(scale, scale);
        maskPainter.translate(-area.topLeft());
        maskPainter.fillPath(shape, Qt::black);
    }
    blurAlpha(mask, sigma * scale);
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter shadowPainter(&shadow);
        shadowPainter.drawImage(0, 0, mask);
        shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shadowPainter.fillRect(shadow.rect(), QColor(0, 0, 0, int(std::lround(alpha * 255))));
    }
    shadow.setDevicePixelRatio(scale);
    painter.drawImage(area.topLeft() + QPointF(0, offsetY), shadow);
}

} // namespace

AppIconMetrics AppIconMetrics::forSize(const QSizeF &offered)
{
    AppIconMetrics metrics;
    metrics.side = std::min(offered.width(), offered.height());
    metrics.tile = metrics.side * 824.0 / 1024.0;
    metrics.cornerRadius = metrics.tile * 0.2237;
    metrics.lineWidth = std::max(metrics.side / 256.0, 1.0);
    metrics.glyph = QSizeF(metrics.tile * 0.62, metrics.tile * 0.62 * 21.0 / 32.0);
    metrics.tileShadowBlur = metrics.side * 0.02;
    metrics.tileShadowOffset = metrics.side * 0.012;
    metrics.glyphShadowBlur = metrics.side * 0.01;
    metrics.glyphShadowOffset = metrics.side * 0.006;
    return metrics;
}

AppIconArtwork::AppIconArtwork(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(128, 128);
}

void AppIconArtwork::draw(QPainter &painter, const QSizeF &offered)
{
    const AppIconMetrics m = AppIconMetrics::forSize(offered);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile((offered.width() - m.tile) / 2, (offered.height() - m.tile) / 2, m.tile,
                      m.tile);
    QPainterPath tileShape;
    tileShape.addRoundedRect(tile, m.cornerRadius, m.cornerRadius);
    drawShadow(painter, tileShape, 0.28, m.tileShadowBlur, m.tileShadowOffset);
    painter.fillPath(tileShape, BrandGradient::linear(tile));

    QPainterPath outlineShape;
    const qreal half = m.lineWidth / 2;
    outlineShape.addRoundedRect(tile.adjusted(half, half, -half, -half), m.cornerRadius - half,
                                m.cornerRadius - half);
    QLinearGradient sheen(tile.center().x(), tile.top(), tile.center().x(), tile.center().y());
    sheen.setColorAt(0, QColor(255, 255, 255, int(std::lround(0.35 * 255))));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    QPen pen(QBrush(sheen), m.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(outlineShape, pen);

    const QRectF glyphBox(tile.center().x() - m.glyph.width() / 2,
                          tile.center().y() - m.glyph.height() / 2, m.glyph.width(),
                          m.glyph.height());
    QPainterPath glyph = BrandMark::fitted(glyphBox);
    glyph.setFillRule(Qt::OddEvenFill);
    drawShadow(painter, glyph, 0.18, m.glyphShadowBlur, m.glyphShadowOffset);
    painter.fillPath(glyph, Qt::white);
}

void AppIconArtwork::paint(QPainter *painter)
{
    draw(*painter, QSizeF(width(), height()));
}

} // namespace velmorix::design
