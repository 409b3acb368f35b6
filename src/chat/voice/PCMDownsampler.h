#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmorix::chat {

// Float samples to signed 16-bit ones at a lower rate: a streaming box average whose output
// clock follows the exact ratio, so 44.1 kHz to 16 kHz averages groups of 3 or 2 and still
// emits exactly 16,000 samples a second. It never upsamples.
class PCMDownsampler
{
public:
    explicit PCMDownsampler(double targetRate) : m_targetRate(targetRate) {}

    // The output samples these inputs complete; the partial average carries over. A new
    // source rate restarts the output clock and drops the partial average. A rate that is not
    // positive (or not a number) gives nothing and leaves the state alone.
    std::vector<std::int16_t> process(std::span<const float> samples, double sampleRate);

    // One mean as a 16-bit sample: full scale is 32767 upwards and 32768 downwards, clamped;
    // not a number counts as full scale upwards.
    static std::int16_t quantized(double mean);

    double targetRate() const { return m_targetRate; }
    double sourceRate() const { return m_sourceRate; }
    std::int64_t produced() const { return m_produced; }
    std::int64_t consumed() const { return m_consumed; }

private:
    double m_targetRate;
    double m_sourceRate = 0;
    std::int64_t m_produced = 0;
    std::int64_t m_consumed = 0;
    double m_sum = 0;
    std::int64_t m_count = 0;
};

} // namespace velmorix::chat
