#pragma once

#include "ui/composer/ArtworkImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QColor;
class QQmlEngine;

namespace velmorix::ui {

// The colour as "#RRGGBB" in sRGB, each component rounded; a translucent colour keeps its
// alpha as a fourth pair ("#RRGGBBAA"), so an unfilled mark at 13 % stays faint. "#808080" for
// a colour that is not valid.
QString hexColor(const QColor &color);

// Every picture of artwork made so far, kept for as long as the cache lives: parsing SVG text is
// the costly step, so each key is parsed once. Artwork with tinted parts is kept once per colour,
// other artwork once whatever the colour.
class IconImageCache
{
public:
    // The picture of `svg` (tinted parts "currentColor") or, without one, of the base64 PNG text,
    // in the colour `hex` (from hexColor); none when nothing usable can be made, which is not
    // kept.
    std::shared_ptr<const ArtworkImage> image(const QString &key,
                                              const std::optional<QByteArray> &svg,
                                              const std::optional<QByteArray> &pngBase64,
                                              const QString &hex);

    qsizetype size() const { return m_images.size(); }
    bool contains(const QString &key) const { return m_images.contains(key); }

    // The cache of one QML engine, made on first use and owned by the engine.
    static IconImageCache &of(QQmlEngine &engine);

    // The SVG text with its "currentColor" parts in the colour `hex`.
    static QByteArray tinted(QByteArray svg, const QString &hex);

private:
    QHash<QString, std::shared_ptr<const ArtworkImage>> m_images;
};

} // namespace velmorix::ui
