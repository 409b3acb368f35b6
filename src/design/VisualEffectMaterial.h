#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtGui/QColor>

#include <optional>

namespace velmorix::design {

// The system materials the program puts behind its views. Qt Quick 6.4 cannot blur what lies
// behind a window, so a material is a tint of its colour: translucent while it shows as active
// (and, blending behind the window, only where the compositor blends windows), solid otherwise.
enum class VisualEffectMaterial { hudWindow, popover };

// What the material blends with: the desktop behind the window, or the window's own content
// behind the view.
enum class BlendingMode { behindWindow, withinWindow };

namespace VisualEffects {

// The case names ("hudWindow", "popover"; "behindWindow", "withinWindow"); nothing otherwise.
std::optional<VisualEffectMaterial> materialFromName(QStringView name);
std::optional<BlendingMode> blendingModeFromName(QStringView name);

// Whether the material shows translucent: only while active, and behind the window only where
// the compositor blends translucent windows with what lies behind them.
bool isTranslucent(BlendingMode mode, bool active, bool compositorBlendsWindows);
// The material's colour in the light or dark appearance, translucent or solid.
QColor tint(VisualEffectMaterial material, bool dark, bool translucent);

} // namespace VisualEffects

} // namespace velmorix::design
