#include "design/ThemeColors.h"

#include <algorithm>

namespace velmorix::design {

QColor ColorValue::toColor() const
{
    QColor color(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    color.setAlphaF(float(alpha));
    return color;
}

QColor ColorToken::resolve(ColorLook look) const
{
    if (look.glass && glassLight && glassDark)
        return (look.dark ? *glassDark : *glassLight).toColor();
    return (look.dark ? dark : light).toColor();
}

namespace ThemeColors {

namespace {

constexpr ColorValue c(quint32 rgb, double alpha = 1.0)
{
    return ColorValue{rgb, alpha};
}

ColorToken two(QStringView name, ColorValue light, ColorValue dark)
{
    return ColorToken{name, light, dark, std::nullopt, std::nullopt};
}

ColorToken glass(QStringView name, ColorValue light, ColorValue dark, ColorValue glassLight,
                 ColorValue glassDark)
{
    return ColorToken{name, light, dark, glassLight, glassDark};
}

std::array<ColorToken, count> makeTokens()
{
    return {
        two(u"brand", c(0x6464C7), c(0x6464C7)),
        two(u"accent", c(0x4B4C95), c(0xA291D7)),
        two(u"accentTint", c(0x6464C7, 0.14), c(0x6464C7, 0.20)),
        two(u"success", c(0x16804A), c(0x05DF72)),
        two(u"warning", c(0xAD5613), c(0xFF8904)),
        two(u"danger", c(0xC13E4B), c(0xFF6467)),
        two(u"dangerText", c(0x952635), c(0xFF8587)),
        two(u"info", c(0x2D6DB8), c(0x51A2FF)),
        glass(u"card", c(0xFFFFFF), c(0x1C1E25), c(0xFFFFFF, 0.50), c(0xFFFFFF, 0.035)),
        two(u"windowBackground", c(0xFFFFFF), c(0x1C1E25)),
        two(u"glassBacking", c(0xFFFFFF, 0.94), c(0x22252E, 0.94)),
        glass(u"fill", c(0xF4F4F4), c(0x252730), c(0x000000, 0.05), c(0xFFFFFF, 0.07)),
        glass(u"fillStrong", c(0xEDEDED), c(0x2F313A), c(0x000000, 0.08), c(0xFFFFFF, 0.12)),
        glass(u"sunken", c(0xF7F7F7), c(0x181A20), c(0x000000, 0.04), c(0x000000, 0.22)),
        glass(u"elevated", c(0xFFFFFF), c(0x252730), c(0xFFFFFF, 0.60), c(0xFFFFFF, 0.07)),
        glass(u"panel", c(0xFAFAFA), c(0x1F2129), c(0xFAFAFA, 0.90), c(0x1F2129, 0.90)),
        glass(u"shellBackground", c(0xFDFEFF), c(0x1E2027), c(0xFFFFFF, 0.0), c(0x000000, 0.0)),
        glass(u"columnDivider", c(0xE9EDF2, 0.70), c(0x2F313A, 0.70), c(0x000000, 0.10),
              c(0xFFFFFF, 0.11)),
        glass(u"sidebarSelection", c(0xE9EDF2), c(0x2F313A), c(0x000000, 0.07), c(0xFFFFFF, 0.09)),
        glass(u"sidebarHover", c(0xF2F4F7), c(0x252730), c(0x000000, 0.05), c(0xFFFFFF, 0.07)),
        two(u"sidebarBackground", c(0xFFFFFF, 0.80), c(0x1C1E25, 0.82)),
        glass(u"contentBackground", c(0xFFFFFF), c(0x1C1E25), c(0xFFFFFF, 0.0), c(0x000000, 0.0)),
        two(u"sidebarText", c(0x191C1F), c(0xFAFAFA)),
        two(u"sidebarTextSecondary", c(0x7C7D7F), c(0x99A1AF)),
        two(u"sidebarTextTertiary", c(0xB6B6B7), c(0x6C7482)),
        glass(u"sidebarDivider", c(0xE9EDF2, 0.70), c(0x2F313A, 0.70), c(0x000000, 0.10),
              c(0xFFFFFF, 0.11)),
        glass(u"composerStroke", c(0xE8E8E8), c(0x343640), c(0xE8E8E8), c(0x3A3D49)),
        glass(u"composerStrip", c(0xF4F4F4), c(0x22242C), c(0xFFFFFF, 0.0), c(0x000000, 0.0)),
        glass(u"border", c(0xEBEBEB), c(0x2F313A), c(0x000000, 0.08), c(0xFFFFFF, 0.09)),
        glass(u"borderStrong", c(0xDCDCDC), c(0x3D404B), c(0x000000, 0.13), c(0xFFFFFF, 0.15)),
        two(u"hoverOverlay", c(0x191C1F, 0.04), c(0xFFFFFF, 0.06)),
        two(u"selectedOverlay", c(0x191C1F, 0.07), c(0xFFFFFF, 0.10)),
        two(u"pressedOverlay", c(0x191C1F, 0.11), c(0xFFFFFF, 0.14)),
        two(u"textHeading", c(0x191C1F), c(0xFFFFFF)),
        two(u"textPrimary", c(0x1F2225), c(0xFAFAFA)),
        two(u"textBody", c(0x1F2225), c(0xD0D5DD)),
        two(u"textSecondary", c(0x7A7B7C), c(0x99A1AF)),
        two(u"textTertiary", c(0xB6B6B7), c(0x6C7482)),
        two(u"primaryFill", c(0x191C1F), c(0xFFFFFF)),
        two(u"onPrimary", c(0xFFFFFF), c(0x1C1E25)),
        glass(u"bubbleFill", c(0xF4F4F4), c(0x252730), c(0x000000, 0.06), c(0xFFFFFF, 0.15)),
        glass(u"bubbleStroke", c(0x000000, 0.0), c(0xFFFFFF, 0.0), c(0x000000, 0.08),
              c(0xFFFFFF, 0.12)),
        two(u"shadow", c(0x000000, 0.05), c(0x000000, 0.16)),
        two(u"shadowStrong", c(0x000000, 0.13), c(0x000000, 0.32)),
        two(u"successTint", c(0x16804A, 0.16), c(0x05DF72, 0.15)),
        two(u"dangerTint", c(0xC13E4B, 0.16), c(0xFF6467, 0.15)),
    };
}

} // namespace

const std::array<ColorToken, count> &tokens()
{
    static const std::array<ColorToken, count> table = makeTokens();
    return table;
}

const ColorToken *find(QStringView name)
{
    const auto &table = tokens();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [name](const ColorToken &token) { return token.name == name; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace ThemeColors

} // namespace velmorix::design
