#include "ui/voice/DemoLevels.h"

#include <cmath>

namespace velmorix::ui {

QList<double> demoLevels(int count)
{
    QList<double> levels;
    for (int i = 0; i < count; ++i) {
        const int place = i % 23;
        if (place >= 20) {
            levels.append(0.02);
            continue;
        }
        levels.append(0.08 + 0.8 * std::fabs(std::sin(0.55 * i) * std::sin(0.13 * i + 0.6)));
    }
    return levels;
}

} // namespace velmorix::ui
