#include "ui/conversation/MediaImage.h"

#include "core/async/Suspension.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtGui/QBrush>
#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <cmath>

namespace velmorix::ui {

namespace {

// `size` scaled by one factor so that it fits inside `bounds` (or covers them), either way.
QSizeF scaledInto(QSizeF size, QSizeF bounds, bool cover)
{
    if (size.isEmpty() || bounds.isEmpty())
        return {};
    const qreal across = bounds.width() / size.width();
    const qreal down = bounds.height() / size.height();
    return size * (cover ? std::max(across, down) : std::min(across, down));
}

} // namespace

MediaImage::MediaImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

MediaImage::~MediaImage() = default;

QVariant MediaImage::source() const
{
    if (m_image.bytes.isEmpty())
        return {};
    return QVariant::fromValue(m_image);
}

void MediaImage::setSource(const QVariant &source)
{
    EncodedImage image = source.value<EncodedImage>();
    if (image == m_image)
        return;
    m_image = std::move(image);
    m_decoding.cancel();
    m_decoded = QImage();
    m_requested = QSize();
    if (m_image.bytes.isEmpty())
        setStatus(Status::Null);
    else
        setStatus(m_image.isReadable() ? Status::Loading : Status::Error);
    updateImplicitSize();
    polish();
    update();
    Q_EMIT sourceChanged();
}

void MediaImage::setBounds(QSizeF bounds)
{
    if (bounds == m_bounds)
        return;
    m_bounds = bounds;
    updateImplicitSize();
    Q_EMIT boundsChanged();
}

void MediaImage::setCrop(bool crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    polish();
    update();
    Q_EMIT cropChanged();
}

void MediaImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void MediaImage::paint(QPainter *painter)
{
    if (m_decoded.isNull())
        return;
    const QRectF picture = pictureRect();
    const QRectF shown = picture.intersected(boundingRect());
    if (shown.isEmpty())
        return;
    // A texture brush inside a rounded rectangle, so the corners are antialiased as a clip path
    // would not be.
    QTransform placement;
    placement.translate(picture.x(), picture.y());
    placement.scale(picture.width() / m_decoded.width(), picture.height() / m_decoded.height());
    QBrush brush(m_decoded);
    brush.setTransform(placement);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    const qreal radius = std::min({m_radius, shown.width() / 2, shown.height() / 2});
    painter->drawRoundedRect(shown, radius, radius);
}

void MediaImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void MediaImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void MediaImage::updatePolish()
{
    QQuickPaintedItem::updatePolish();
    if (!m_image.isReadable())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF drawn = pictureRect().size() * ratio;
    if (drawn.isEmpty())
        return;
    QSize wanted(int(std::ceil(drawn.width())), int(std::ceil(drawn.height())));
    // Never more pixels than the file holds: drawing scales a small picture up.
    if (wanted.width() > m_image.size.width() || wanted.height() > m_image.size.height())
        wanted = m_image.size;
    if (wanted == m_requested)
        return;
    m_requested = wanted;
    m_decoding = TaskHandle::start([this, image = m_image, wanted](std::stop_token stop) {
        return decode(image, wanted, std::move(stop));
    });
}

QRectF MediaImage::pictureRect() const
{
    const QSizeF size = scaledInto(QSizeF(m_image.size), QSizeF(width(), height()), m_crop);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void MediaImage::updateImplicitSize()
{
    const QSizeF natural(m_image.size);
    const QSizeF size = m_bounds.isValid() ? scaledInto(natural, m_bounds, false) : natural;
    setImplicitSize(size.width(), size.height());
}

void MediaImage::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

QCoro::Task<> MediaImage::decode(EncodedImage image, QSize scaledSize, std::stop_token stop)
{
    QFutureWatcher<QImage> watcher;
    Suspension suspension(std::move(stop));
    QObject::connect(&watcher, &QFutureWatcherBase::finished, suspension.context(),
                     [&suspension] { suspension.wake(); });
    watcher.setFuture(QtConcurrent::run(
        [image = std::move(image), scaledSize] { return image.decode(scaledSize); }));
    co_await suspension;
    m_decoded = watcher.result();
    setStatus(m_decoded.isNull() ? Status::Error : Status::Ready);
    update();
}

} // namespace velmorix::ui
