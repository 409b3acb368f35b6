#include "chat/voice/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace velmorix::chat {

std::vector<double> LevelMeter::process(std::span<const float> samples, double sampleRate)
{
    std::vector<double> levels;
    // NaN counts as not positive.
    if (!(sampleRate > 0))
        return levels;
    // Kept in double: a window that is not finite, or too large for an integer, simply never
    // completes instead of going through an undefined conversion.
    const double size = std::max(std::round(m_window * sampleRate), 1.0);
    for (const float sample : samples) {
        ++m_count;
        m_sumSquares += static_cast<double>(sample) * static_cast<double>(sample);
        if (static_cast<double>(m_count) >= size) {
            levels.push_back(std::sqrt(m_sumSquares / static_cast<double>(m_count)));
            m_sumSquares = 0;
            m_count = 0;
        }
    }
    return levels;
}

void LevelMeter::reset()
{
    m_sumSquares = 0;
    m_count = 0;
}

double LevelMeter::rms(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (const float sample : samples)
        sum += static_cast<double>(sample) * static_cast<double>(sample);
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

} // namespace velmorix::chat
