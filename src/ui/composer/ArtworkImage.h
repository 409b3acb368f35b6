#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSizeF>
#include <QtGui/QImage>

#include <memory>

class QColor;
class QPainter;
class QRectF;
class QSvgRenderer;

namespace velmorix::ui {

// A finished picture of one piece of artwork in one colour: its parsed SVG, drawn sharp at any
// size, or its bitmap, drawn as a template whose shape is filled with the tint.
class ArtworkImage
{
public:
    // None when the text is not a drawable SVG document.
    static std::shared_ptr<const ArtworkImage> fromSvg(const QByteArray &svg);
    // None when the bytes are not a picture.
    static std::shared_ptr<const ArtworkImage> fromPng(const QByteArray &png);

    ~ArtworkImage();
    ArtworkImage(const ArtworkImage &) = delete;
    ArtworkImage &operator=(const ArtworkImage &) = delete;

    bool isTemplate() const { return !m_renderer; }
    // The canvas of an SVG, the pixels of a bitmap.
    QSizeF naturalSize() const;

    // Draws into `frame`, scaled to fit with its aspect ratio kept and centred, or stretched over
    // the whole frame.
    void paint(QPainter &painter, const QRectF &frame, bool keepsAspect, const QColor &tint) const;

private:
    ArtworkImage() = default;

    std::unique_ptr<QSvgRenderer> m_renderer;
    QImage m_bitmap;
};

} // namespace velmorix::ui
