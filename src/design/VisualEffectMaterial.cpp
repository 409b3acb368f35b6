#include "design/VisualEffectMaterial.h"

#include <QtGui/QRgb>

using namespace Qt::StringLiterals;

namespace velmorix::design::VisualEffects {

namespace {

// The opacity of an active material: enough to keep text on it legible over any desktop.
constexpr qreal translucentAlpha = 0.78;

QRgb colourOf(VisualEffectMaterial material, bool dark)
{
    switch (material) {
    case VisualEffectMaterial::hudWindow:
        // A heads-up window is dark in either appearance.
        return 0x1C1E25;
    case VisualEffectMaterial::popover:
        return dark ? 0x22252E : 0xFFFFFF;
    }
    return 0x1C1E25;
}

} // namespace

std::optional<VisualEffectMaterial> materialFromName(QStringView name)
{
    if (name == u"hudWindow"_s)
        return VisualEffectMaterial::hudWindow;
    if (name == u"popover"_s)
        return VisualEffectMaterial::popover;
    return std::nullopt;
}

std::optional<BlendingMode> blendingModeFromName(QStringView name)
{
    if (name == u"behindWindow"_s)
        return BlendingMode::behindWindow;
    if (name == u"withinWindow"_s)
        return BlendingMode::withinWindow;
    return std::nullopt;
}

bool isTranslucent(BlendingMode mode, bool active, bool compositorBlendsWindows)
{
    if (!active)
        return false;
    return mode == BlendingMode::withinWindow || compositorBlendsWindows;
}

QColor tint(VisualEffectMaterial material, bool dark, bool translucent)
{
    QColor colour = QColor::fromRgb(colourOf(material, dark));
    colour.setAlphaF(translucent ? float(translucentAlpha) : 1.0F);
    return colour;
}

} // namespace velmorix::design::VisualEffects
