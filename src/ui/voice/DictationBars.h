#pragma once

#include <QtCore/QList>

#include <vector>

namespace velmorix::ui {

// The bar graph of the dictation strip as plain numbers: one bar per 5 points of width, the
// newest level at the right end of the drawn levels and empty slots after it.
class DictationBars
{
public:
    static constexpr double barWidth = 3;
    static constexpr double gap = 2;
    static constexpr double step = barWidth + gap;
    static constexpr double lowest = 2;
    static constexpr double highest = 18;
    static constexpr double levelFloor = 0.05;
    static constexpr double exponent = 0.72;

    enum class Tone {
        // No level yet: the primary text colour at 12 %.
        Placeholder,
        // The newest level while recording: the ink colour.
        Newest,
        // The four before it, then the older ones, and every level while processing: the
        // primary text colour at the bar's opacity.
        Level,
    };

    struct Bar
    {
        double x = 0;
        double y = 0;
        double height = lowest;
        Tone tone = Tone::Placeholder;
        double opacity = 1;

        friend bool operator==(const Bar &, const Bar &) = default;
    };

    static int count(double width);
    static double height(double level);
    static std::vector<Bar> bars(const QList<double> &levels, bool isRecording, double width,
                                 double canvasHeight);
};

} // namespace velmorix::ui
