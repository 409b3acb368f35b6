#pragma once

#include <QtCore/QVariant>

#include <optional>

namespace velmorix::ui {

// The width of the main window's sidebar: stored by the resize drag, shown clamped.
struct SidebarWidth
{
    static constexpr double defaultWidth = 264;
    static constexpr double minimum = 228;
    static constexpr double maximum = 360;

    // The stored setting as a width: the default when nothing is stored, or when what is stored
    // is no finite number (a hand-edited file), which would otherwise clamp to NaN.
    static double stored(const QVariant &value);
    // The width shown for a stored one.
    static double clamped(double width);
    // The width a drag stores: from the width at its start plus its whole translation so far.
    static double dragged(double startWidth, double translation);
};

} // namespace velmorix::ui
