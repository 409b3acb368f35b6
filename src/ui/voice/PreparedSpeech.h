#pragma once

#include <vector>

namespace velmorix::ui {

// A whole decoded reply, ready for the speaker: mono floats at the playback rate, already
// lowered in pitch and slowed down.
struct PreparedSpeech
{
    static constexpr int sampleRate = 44100;

    std::vector<float> samples;

    double duration() const { return static_cast<double>(samples.size()) / sampleRate; }
};

} // namespace velmorix::ui
