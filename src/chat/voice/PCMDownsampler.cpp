#include "chat/voice/PCMDownsampler.h"

#include <algorithm>
#include <cmath>

namespace velmorix::chat {

std::vector<std::int16_t> PCMDownsampler::process(std::span<const float> samples, double sampleRate)
{
    std::vector<std::int16_t> out;
    if (!(sampleRate > 0) || !(m_targetRate > 0))
        return out;
    if (sampleRate != m_sourceRate) {
        m_sourceRate = sampleRate;
        m_produced = 0;
        m_consumed = 0;
        m_sum = 0;
        m_count = 0;
    }
    const double ratio = std::max(m_sourceRate / m_targetRate, 1.0);
    // ratio is at least 1, so this is at most the input count; an infinite ratio gives 0.
    out.reserve(static_cast<std::size_t>(static_cast<double>(samples.size()) / ratio) + 1);
    if (samples.empty())
        return out;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        ++m_count;
        m_sum += static_cast<double>(samples[j]);
        const double due = ratio * static_cast<double>(m_produced + 1);
        if (due <= static_cast<double>(m_consumed) + static_cast<double>(j) + 1) {
            out.push_back(quantized(m_sum / static_cast<double>(m_count)));
            ++m_produced;
            m_sum = 0;
            m_count = 0;
        }
    }
    m_consumed += static_cast<std::int64_t>(samples.size());
    return out;
}

std::int16_t PCMDownsampler::quantized(double mean)
{
    // Decided before any conversion: NaN and infinities have no 16-bit value of their own.
    if (!(mean < 1))
        return 32767;
    if (mean < -1)
        return -32768;
    const double scaled = mean >= 0 ? mean * 32767.0 : mean * 32768.0;
    return static_cast<std::int16_t>(std::trunc(scaled));
}

} // namespace velmorix::chat
