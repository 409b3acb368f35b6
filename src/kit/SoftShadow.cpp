#include "kit/SoftShadow.h"

#include "design/ShadowTile.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>

#include <cmath>

namespace velmorix::kit {

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SoftShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT styleChanged();
}

void SoftShadow::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    Q_EMIT styleChanged();
}

void SoftShadow::setBlurRadius(qreal radius)
{
    if (radius == m_blurRadius)
        return;
    m_blurRadius = radius;
    update();
    Q_EMIT styleChanged();
}

void SoftShadow::setOffsetY(qreal offset)
{
    if (offset == m_offsetY)
        return;
    m_offsetY = offset;
    update();
    Q_EMIT styleChanged();
}

void SoftShadow::paint(QPainter *painter)
{
    if (m_color.alpha() == 0 || width() <= 2 * reach() || height() <= 2 * reach())
        return;
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1;
    QImage alpha(QSize(int(std::ceil(width() * scale)), int(std::ceil(height() * scale))),
                 QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter shape(&alpha);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(scale, scale);
        QPainterPath path;
        const QRectF rect =
            QRectF(0, 0, width(), height()).adjusted(reach(), reach(), -reach(), -reach());
        path.addRoundedRect(rect.translated(0, m_offsetY), m_radius, m_radius);
        shape.fillPath(path, Qt::black);
    }
    design::blurAlpha(alpha, m_blurRadius / 2 * scale);
    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(m_color);
    {
        QPainter mask(&tinted);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, alpha);
    }
    tinted.setDevicePixelRatio(scale);
    painter->drawImage(QPointF(0, 0), tinted);
}

} // namespace velmorix::kit
