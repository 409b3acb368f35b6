#include "ui/shell/SidebarWidth.h"

#include <algorithm>
#include <cmath>

namespace velmorix::ui {

double SidebarWidth::stored(const QVariant &value)
{
    if (!value.isValid())
        return defaultWidth;
    bool ok = false;
    const double width = value.toDouble(&ok);
    return ok && std::isfinite(width) ? width : defaultWidth;
}

double SidebarWidth::clamped(double width)
{
    if (!std::isfinite(width))
        return defaultWidth;
    return std::min(std::max(width, minimum), maximum);
}

double SidebarWidth::dragged(double startWidth, double translation)
{
    return clamped(startWidth + translation);
}

} // namespace velmorix::ui
