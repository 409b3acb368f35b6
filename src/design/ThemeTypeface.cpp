#include "design/ThemeTypeface.h"

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

QFont make(const QString &family, int pixelSize, QFont::Weight weight, QFont::StyleHint styleHint)
{
    QFont font(family);
    font.setStyleHint(styleHint);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont ThemeTypeface::system(int pixelSize, QFont::Weight weight)
{
    return make(u"Inter"_s, pixelSize, weight, QFont::SansSerif);
}

QFont ThemeTypeface::monospaced(int pixelSize, QFont::Weight weight)
{
    return make(u"JetBrains Mono"_s, pixelSize, weight, QFont::Monospace);
}

QString ThemeTypeface::family() const
{
    return u"Inter"_s;
}

QString ThemeTypeface::monoFamily() const
{
    return u"JetBrains Mono"_s;
}

} // namespace velmorix::design
