#pragma once

#include <QtCore/QStringView>
#include <QtGui/QColor>

#include <array>
#include <optional>

namespace velmorix::design {

// The look a colour is resolved for: the light or dark appearance being drawn, and whether the
// glass look is the stored choice.
struct ColorLook
{
    bool dark = false;
    bool glass = false;
};

// One member of a colour token: a 24-bit sRGB code 0xRRGGBB and an alpha in [0, 1].
struct ColorValue
{
    quint32 rgb = 0;
    double alpha = 1.0;

    QColor toColor() const;
};

// A colour token: constant, two-tone (light, dark), or glass-aware (a second two-tone pair used
// while the glass look is stored).
struct ColorToken
{
    QStringView name;
    ColorValue light;
    ColorValue dark;
    std::optional<ColorValue> glassLight;
    std::optional<ColorValue> glassDark;

    QColor resolve(ColorLook look) const;
};

// The palette's tokens in their order of declaration; `name` is the QML property name.
namespace ThemeColors {

inline constexpr std::size_t count = 46;
const std::array<ColorToken, count> &tokens();
// Nothing for a name that is not a token.
const ColorToken *find(QStringView name);

} // namespace ThemeColors

} // namespace velmorix::design
