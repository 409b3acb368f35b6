#include "ui/voice/SpeechLevel.h"

#include <algorithm>
#include <cmath>

namespace velmorix::ui {

double SpeechLevel::follow(double smoothed, double rms, double seconds)
{
    return smoothed + (rms - smoothed) * (1 - std::pow(0.65, seconds * 60));
}

double SpeechLevel::reported(double smoothed)
{
    return std::min(smoothed * 4, 1.0);
}

} // namespace velmorix::ui
