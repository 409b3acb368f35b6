#include "ui/voice/SpeechLevel.h"

#include <gtest/gtest.h>

namespace velmorix::ui {
namespace {

TEST(SpeechLevel, FollowsAtTheSamePaceWhateverTheBlockLength)
{
    // One 1024-frame block at 44.1 kHz moves the level about 45 % of the way.
    EXPECT_NEAR(SpeechLevel::follow(0, 1, 1024.0 / 44100), 0.45, 0.01);
    // Two half blocks end where one whole block does.
    const double half = 512.0 / 44100;
    EXPECT_NEAR(SpeechLevel::follow(SpeechLevel::follow(0.2, 0.6, half), 0.6, half),
                SpeechLevel::follow(0.2, 0.6, 2 * half), 1e-12);
    EXPECT_DOUBLE_EQ(SpeechLevel::follow(0.3, 0.9, 0), 0.3);
}

TEST(SpeechLevel, ReportedLevelIsFourTimesTheSmoothedOneAtMostOne)
{
    const struct
    {
        double smoothed;
        double reported;
    } cases[] = {{0, 0}, {0.1, 0.4}, {0.2499, 0.9996}, {0.25, 1}, {0.8, 1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SpeechLevel::reported(c.smoothed), c.reported) << c.smoothed;
}

} // namespace
} // namespace velmorix::ui
