#include "ui/composer/IconImageCache.h"

#include <QtGui/QColor>
#include <QtQml/QQmlEngine>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

QString hexPair(double component)
{
    const int value = std::clamp(int(std::lround(component * 255.0)), 0, 255);
    return u"%1"_s.arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Holds an engine's cache as a child of the engine.
class CacheHolder : public QObject
{
public:
    using QObject::QObject;
    IconImageCache cache;
};

constexpr auto holderName = "velmorix.ui.iconImageCache";

} // namespace

QString hexColor(const QColor &color)
{
    if (!color.isValid())
        return u"#808080"_s;
    const QColor rgb = color.toRgb();
    QString text = u"#"_s + hexPair(rgb.redF()) + hexPair(rgb.greenF()) + hexPair(rgb.blueF());
    const QString alpha = hexPair(rgb.alphaF());
    if (alpha != u"FF")
        text += alpha;
    return text;
}

QByteArray IconImageCache::tinted(QByteArray svg, const QString &hex)
{
    const QByteArray rgb = hex.left(7).toLatin1();
    if (hex.size() == 9) {
        // SVG colours have no alpha of their own here: it goes into the paint's opacity.
        bool ok = false;
        const int alpha = hex.mid(7, 2).toInt(&ok, 16);
        const QByteArray opacity = QByteArray::number(ok ? alpha / 255.0 : 1.0, 'g', 4);
        const QByteArray fill = R"(fill=")" + rgb + R"(" fill-opacity=")" + opacity + '"';
        const QByteArray stroke = R"(stroke=")" + rgb + R"(" stroke-opacity=")" + opacity + '"';
        svg.replace(R"(fill="currentColor")", fill);
        svg.replace(R"(stroke="currentColor")", stroke);
    }
    svg.replace("currentColor", rgb);
    return svg;
}

std::shared_ptr<const ArtworkImage>
IconImageCache::image(const QString &key, const std::optional<QByteArray> &svg,
                      const std::optional<QByteArray> &pngBase64, const QString &hex)
{
    const bool tintable = svg && svg->contains("currentColor");
    const QString cacheKey = tintable ? key + u'|' + hex : key;
    if (const auto found = m_images.constFind(cacheKey); found != m_images.cend())
        return *found;

    std::shared_ptr<const ArtworkImage> made;
    if (svg) {
        made = ArtworkImage::fromSvg(tintable ? tinted(*svg, hex) : *svg);
    } else if (pngBase64) {
        const auto decoded =
            QByteArray::fromBase64Encoding(*pngBase64, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            made = ArtworkImage::fromPng(*decoded);
    }
    if (made)
        m_images.insert(cacheKey, made);
    return made;
}

IconImageCache &IconImageCache::of(QQmlEngine &engine)
{
    // Only this function names a child of the engine so.
    auto *holder = static_cast<CacheHolder *>(
        engine.findChild<QObject *>(QLatin1StringView(holderName), Qt::FindDirectChildrenOnly));
    if (!holder) {
        holder = new CacheHolder(&engine);
        holder->setObjectName(QLatin1StringView(holderName));
    }
    return holder->cache;
}

} // namespace velmorix::ui
