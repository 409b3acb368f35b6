#include "ui/composer/ArtworkItem.h"

#include "ui/composer/ArtworkImage.h"
#include "ui/composer/IconImageCache.h"
#include "ui/composer/ModelArtwork.h"

#include <QtGui/QPainter>
#include <QtQml/QQmlEngine>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

ArtworkItem::ArtworkItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

ArtworkItem::~ArtworkItem() = default;

void ArtworkItem::setArtwork(const QString &artwork)
{
    if (artwork == m_artwork)
        return;
    m_artwork = artwork;
    reload();
    Q_EMIT artworkChanged();
}

void ArtworkItem::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    reload();
    Q_EMIT tintChanged();
}

void ArtworkItem::setKeepsAspect(bool keeps)
{
    if (keeps == m_keepsAspect)
        return;
    m_keepsAspect = keeps;
    update();
    Q_EMIT keepsAspectChanged();
}

void ArtworkItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    reload();
}

void ArtworkItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // The engine's cache is reachable once the item is in a window.
    if (change == ItemSceneChange)
        reload();
}

IconImageCache &ArtworkItem::cache()
{
    if (QQmlEngine *engine = qmlEngine(this))
        return IconImageCache::of(*engine);
    if (!m_ownCache)
        m_ownCache = std::make_unique<IconImageCache>();
    return *m_ownCache;
}

void ArtworkItem::reload()
{
    if (!isComponentComplete())
        return;
    const bool wasValid = isValid();
    const QString hex = hexColor(m_tint);
    if (m_artwork.isEmpty()) {
        m_image.reset();
    } else if (m_artwork == u"priceBolt") {
        m_image = cache().image(m_artwork, artwork::priceBoltSvg(), std::nullopt, hex);
    } else if (m_artwork == u"mask") {
        m_image = cache().image(m_artwork, artwork::maskSvg(), std::nullopt, hex);
    } else if (const auto piece = artwork::fromRawName(m_artwork)) {
        m_image = cache().image(m_artwork, artwork::svg(*piece), artwork::pngBase64(*piece), hex);
    } else {
        m_image.reset();
    }
    if (wasValid != isValid())
        Q_EMIT validChanged();
    update();
}

void ArtworkItem::paint(QPainter *painter)
{
    if (m_image)
        m_image->paint(*painter, QRectF(0, 0, width(), height()), m_keepsAspect, m_tint);
}

} // namespace velmorix::ui
