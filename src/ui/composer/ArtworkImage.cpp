#include "ui/composer/ArtworkImage.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

namespace velmorix::ui {

std::shared_ptr<const ArtworkImage> ArtworkImage::fromSvg(const QByteArray &svg)
{
    auto renderer = std::make_unique<QSvgRenderer>(svg);
    if (!renderer->isValid() || renderer->viewBoxF().isEmpty())
        return nullptr;
    std::shared_ptr<ArtworkImage> image(new ArtworkImage);
    image->m_renderer = std::move(renderer);
    return image;
}

std::shared_ptr<const ArtworkImage> ArtworkImage::fromPng(const QByteArray &png)
{
    QImage bitmap;
    if (!bitmap.loadFromData(png, "PNG") || bitmap.isNull())
        return nullptr;
    std::shared_ptr<ArtworkImage> image(new ArtworkImage);
    image->m_bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

ArtworkImage::~ArtworkImage() = default;

QSizeF ArtworkImage::naturalSize() const
{
    return m_renderer ? m_renderer->viewBoxF().size() : QSizeF(m_bitmap.size());
}

void ArtworkImage::paint(QPainter &painter, const QRectF &frame, bool keepsAspect,
                         const QColor &tint) const
{
    QRectF target = frame;
    if (keepsAspect) {
        const QSizeF fitted = naturalSize().scaled(frame.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), fitted);
        target.moveCenter(frame.center());
    }
    if (target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_renderer) {
        m_renderer->render(&painter, target);
    } else {
        // The bitmap's shape in the tint: its alpha kept, its colours replaced.
        QImage shape = m_bitmap;
        QPainter fill(&shape);
        fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fill.fillRect(shape.rect(), tint);
        fill.end();
        painter.drawImage(target, shape);
    }
    painter.restore();
}

} // namespace velmorix::ui
