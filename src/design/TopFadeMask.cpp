#include "design/TopFadeMask.h"

#include <QtCore/QLoggingCategory>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGRendererInterface>
#include <QtQuick/QSGTextureProvider>

#include <algorithm>
#include <cmath>

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcFade, "velmorix.design.fade")

// The root of the drawing: one slice of the picture per band, under an opacity. Before each
// frame it brings the picture up to date (a layer is redrawn only when someone samples it) and
// maps the slices onto the picture's pixels, whose size is known only once it is drawn.
class FadeNode : public QSGNode
{
public:
    FadeNode() { setFlag(UsePreprocess); }

    void build(QQuickWindow &window, QSGTexture *picture, const QList<FadeBand> &bands, qreal width,
               qreal height)
    {
        // Qt 6.4's software renderer keeps a layer in a pixmap without an alpha channel (the
        // pixels are premultiplied all the same) and honours their alpha only when it draws at
        // an opacity below 1; at 1 it would copy the clear parts as black.
        const bool software =
            window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        const qreal fullOpacity = software ? 0.999 : 1.0;
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
        m_slices.clear();
        m_bands = bands;
        m_width = width;
        m_height = height;
        m_texture = picture;
        m_mappedSize = QSize();
        for (const FadeBand &band : bands) {
            QSGImageNode *slice = window.createImageNode();
            slice->setOwnsTexture(false);
            slice->setTexture(picture);
            slice->setFiltering(QSGTexture::Linear);
            slice->setRect(QRectF(0, band.top, width, band.height));
            auto *opacity = new QSGOpacityNode;
            opacity->setOpacity(std::min(band.opacity, fullOpacity));
            opacity->appendChildNode(slice);
            appendChildNode(opacity);
            m_slices.append(slice);
        }
        mapSlices();
    }

    void preprocess() override
    {
        if (auto *dynamic = qobject_cast<QSGDynamicTexture *>(m_texture.data()))
            dynamic->updateTexture();
        mapSlices();
    }

private:
    void mapSlices()
    {
        const QSize pixels = m_texture ? m_texture->textureSize() : QSize();
        if (pixels.isEmpty() || pixels == m_mappedSize)
            return;
        m_mappedSize = pixels;
        const qreal scaleX = pixels.width() / m_width;
        const qreal scaleY = pixels.height() / m_height;
        for (qsizetype i = 0; i < m_slices.size(); ++i) {
            const FadeBand &band = m_bands[i];
            m_slices[i]->setSourceRect(
                QRectF(0, band.top * scaleY, m_width * scaleX, band.height * scaleY));
        }
    }

    QPointer<QSGTexture> m_texture;
    QList<FadeBand> m_bands;
    QList<QSGImageNode *> m_slices;
    qreal m_width = 0;
    qreal m_height = 0;
    QSize m_mappedSize;
};

} // namespace

TopFadeMask::TopFadeMask(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

void TopFadeMask::setSource(QQuickItem *source)
{
    if (source == m_source)
        return;
    if (source && !source->isTextureProvider())
        qCWarning(lcFade) << "the source of a top fade gives no picture:" << source;
    m_source = source;
    Q_EMIT sourceChanged();
    update();
}

void TopFadeMask::setFadeHeight(qreal fadeHeight)
{
    if (fadeHeight == m_fadeHeight)
        return;
    m_fadeHeight = fadeHeight;
    Q_EMIT fadeHeightChanged();
    update();
}

QList<FadeBand> TopFadeMask::bands(qreal height, qreal fadeHeight, qreal devicePixelRatio)
{
    if (!(height > 0))
        return {};
    const qreal fading = std::clamp(fadeHeight, 0.0, height);
    const qreal step = 1 / std::max(devicePixelRatio, 1.0);
    QList<FadeBand> list;
    list.reserve(qsizetype(std::ceil(fading / step)) + 1);
    for (int row = 0; row * step < fading; ++row) {
        const qreal top = row * step;
        const qreal bandHeight = std::min(step, fading - top);
        list.append({top, bandHeight, (top + bandHeight / 2) / fadeHeight});
    }
    if (fading < height)
        list.append({fading, height - fading, 1});
    return list;
}

QSGNode *TopFadeMask::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    QSGTextureProvider *provider =
        m_source && m_source->isTextureProvider() ? m_source->textureProvider() : nullptr;
    QSGTexture *picture = provider ? provider->texture() : nullptr;
    if (!picture || !window() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    // A new picture (the source was resized or recreated) is drawn on the next frame.
    connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    auto *root = static_cast<FadeNode *>(node);
    if (!root)
        root = new FadeNode;
    root->build(*window(), picture,
                bands(height(), m_fadeHeight, window()->effectiveDevicePixelRatio()), width(),
                height());
    return root;
}

} // namespace velmorix::design
