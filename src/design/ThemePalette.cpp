#include "design/ThemePalette.h"

#include "design/Appearance.h"

namespace velmorix::design {

ThemePalette::ThemePalette(const Appearance &appearance, QObject *parent)
    : QObject(parent), m_appearance(appearance)
{
    connect(&appearance, &Appearance::lookChanged, this, &ThemePalette::changed);
}

ColorLook ThemePalette::look() const
{
    return ColorLook{m_appearance.isDark(), m_appearance.isGlass()};
}

QColor ThemePalette::color(std::size_t index) const
{
    return ThemeColors::tokens()[index].resolve(look());
}

} // namespace velmorix::design
