#pragma once

namespace velmorix::ui {

// The speaker's loudness as voice mode shows it: the root mean square of what is written to
// the output, followed smoothly and independently of how long each written block is.
class SpeechLevel
{
public:
    // Below this a block counts as silence and leaves the level where it is.
    static constexpr double silence = 0.0001;

    // Moves toward `rms` keeping 0.65 of the old value per sixtieth of a second.
    static double follow(double smoothed, double rms, double seconds);
    // What voice mode is told: the smoothed value scaled by 4, at most 1.
    static double reported(double smoothed);
};

} // namespace velmorix::ui
