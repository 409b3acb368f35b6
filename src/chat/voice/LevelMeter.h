#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmorix::chat {

// Windowed RMS of a sample stream, for level bars. A window may span several calls.
class LevelMeter
{
public:
    explicit LevelMeter(double window) : m_window(window) {}

    // The levels of the windows these samples complete, possibly none. The window is
    // window × rate samples, rounded, at least one; a rate that is not positive gives nothing
    // and leaves the state alone. A change of rate keeps the window in progress.
    std::vector<double> process(std::span<const float> samples, double sampleRate);
    // Drops the window in progress.
    void reset();

    // 0 for no samples.
    static double rms(std::span<const float> samples);

    double window() const { return m_window; }
    double sumSquares() const { return m_sumSquares; }
    std::int64_t count() const { return m_count; }

private:
    double m_window;
    double m_sumSquares = 0;
    std::int64_t m_count = 0;
};

} // namespace velmorix::chat
