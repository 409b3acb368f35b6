#pragma once

#include <vector>

namespace velmorix::chat {

// One run of microphone samples, one channel, nominally in -1…1.
struct AudioChunk
{
    std::vector<float> samples;
    double sampleRate = 0;

    // Seconds; 0 for a chunk without a positive rate.
    double duration() const
    {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0;
    }

    friend bool operator==(const AudioChunk &, const AudioChunk &) = default;
};

} // namespace velmorix::chat
