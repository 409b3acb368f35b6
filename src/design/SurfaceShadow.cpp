#include "design/SurfaceShadow.h"

#include "design/ShadowTile.h"
#include "design/ThemeColors.h"

#include <QtCore/QLoggingCategory>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGNinePatchNode>

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcSurface, "velmorix.design.surface")

} // namespace

SurfaceShadow::SurfaceShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &SurfaceShadow::styleChanged, this, [this] {
        m_tileDirty = true;
        update();
    });
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

void SurfaceShadow::setElevationName(const QString &name)
{
    const auto elevation = Elevations::fromName(name);
    if (!elevation) {
        qCWarning(lcSurface) << "not an elevation:" << name;
        return;
    }
    if (*elevation == m_elevation)
        return;
    m_elevation = *elevation;
    Q_EMIT styleChanged();
}

void SurfaceShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT styleChanged();
}

void SurfaceShadow::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT styleChanged();
}

QSGNode *SurfaceShadow::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    const ElevationStyle style = ElevationStyle::of(m_elevation);
    const ColorToken *token = ThemeColors::find(style.shadowToken);
    if (!token || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    // The radius cannot exceed half the shorter side (a pill).
    const qreal radius = std::min({m_radius, width() / 2, height() / 2});
    const qreal dpr = window()->effectiveDevicePixelRatio();
    auto *patch = static_cast<QSGNinePatchNode *>(node);
    if (!patch) {
        patch = window()->createNinePatchNode();
        m_tileDirty = true;
    }
    if (m_tileDirty || !qFuzzyCompare(radius, m_tileRadius) || !qFuzzyCompare(dpr, m_tileScale)) {
        const ShadowTile tile = ShadowTile::make(radius, style.blurRadius,
                                                 token->resolve(ColorLook{m_dark, false}), dpr);
        patch->setTexture(window()->createTextureFromImage(tile.image));
        m_spread = tile.spread;
        m_border = tile.border;
        m_tileRadius = radius;
        m_tileScale = dpr;
        m_tileDirty = false;
    }
    patch->setBounds(QRectF(-m_spread, style.offsetY - m_spread, width() + 2 * m_spread,
                            height() + 2 * m_spread));
    patch->setDevicePixelRatio(dpr);
    patch->setPadding(m_border, m_border, m_border, m_border);
    patch->update();
    return patch;
}

} // namespace velmorix::design
