#include "design/ShimmerCanvas.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <cmath>

namespace velmorix::design {

namespace {

QColor rgba(QRgb rgb, double alpha)
{
    QColor color(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ShimmerCanvas::ShimmerCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QGradientStops ShimmerCanvas::sweepStops(bool dark)
{
    const QColor base = dark ? rgba(0x898F9C, 0.72) : rgba(0x667085, 0.76);
    const QRgb highlight = dark ? 0xFFFFFF : 0x1C1E25;
    const QRgb middle = dark ? 0xB1B7C4 : 0x555E70;
    return {{0.0, base},
            {0.24, rgba(highlight, 0.94)},
            {0.52, rgba(middle, 0.86)},
            {0.70, rgba(highlight, 0.88)},
            {1.0, base}};
}

qreal ShimmerCanvas::rowOffset(qreal width, qreal position)
{
    // The row starts at the leading edge: centred, as wide as it is, it would leave the glyphs
    // uncovered for most of each sweep.
    return -1.4 * width * position - 2.4 * width;
}

void ShimmerCanvas::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateImplicitSize();
    update();
    Q_EMIT textChanged();
}

void ShimmerCanvas::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateImplicitSize();
    update();
    Q_EMIT fontChanged();
}

void ShimmerCanvas::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    update();
    Q_EMIT darkChanged();
}

void ShimmerCanvas::setPosition(qreal position)
{
    if (qFuzzyCompare(position, m_position))
        return;
    m_position = position;
    update();
    Q_EMIT positionChanged();
}

void ShimmerCanvas::updateImplicitSize()
{
    const QFontMetricsF metrics(m_font);
    setImplicitSize(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
}

void ShimmerCanvas::paint(QPainter *painter)
{
    const qreal w = implicitWidth();
    if (w <= 0)
        return;
    const qreal start = rowOffset(w, m_position);
    // Three tiles of one gradient side by side: the gradient repeated every 2.4 widths.
    QLinearGradient sweep(start, 0, start + 2.4 * w, 0);
    sweep.setStops(sweepStops(m_dark));
    sweep.setSpread(QGradient::RepeatSpread);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(m_font);
    painter->setPen(QPen(QBrush(sweep), 0));
    painter->drawText(QPointF(0, QFontMetricsF(m_font).ascent()), m_text);
}

} // namespace velmorix::design
