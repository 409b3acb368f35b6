#include "ui/voice/DictationBars.h"

#include <algorithm>
#include <cmath>

namespace velmorix::ui {

int DictationBars::count(double width)
{
    if (!std::isfinite(width) || width < 0)
        width = 0;
    return std::max(1, static_cast<int>(std::floor((width + gap) / step)));
}

double DictationBars::height(double level)
{
    if (!std::isfinite(level))
        level = 0;
    level = std::clamp(level, levelFloor, 1.0);
    // std::round rounds halves away from zero.
    return std::round(lowest + (highest - lowest) * std::pow(level, exponent));
}

std::vector<DictationBars::Bar> DictationBars::bars(const QList<double> &levels, bool isRecording,
                                                    double width, double canvasHeight)
{
    const int n = count(width);
    const qsizetype shown = std::min<qsizetype>(levels.size(), n);
    const qsizetype first = levels.size() - shown;
    std::vector<Bar> result;
    result.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Bar bar;
        bar.x = step * i;
        if (i < shown) {
            bar.height = height(levels.at(first + i));
            const qsizetype distance = shown - 1 - i;
            if (!isRecording) {
                bar.tone = Tone::Level;
                bar.opacity = 0.42;
            } else if (distance == 0) {
                bar.tone = Tone::Newest;
                bar.opacity = 1;
            } else {
                bar.tone = Tone::Level;
                bar.opacity = distance <= 4 ? 0.88 : 0.62;
            }
        } else {
            bar.height = lowest;
            bar.tone = Tone::Placeholder;
            bar.opacity = 0.12;
        }
        bar.y = (canvasHeight - bar.height) / 2;
        result.push_back(bar);
    }
    return result;
}

} // namespace velmorix::ui
