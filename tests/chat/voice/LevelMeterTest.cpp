#include "chat/voice/LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velmorix::chat {
namespace {

TEST(LevelMeterTest, EmitsOneLevelPerFullWindow)
{
    struct Case
    {
        double window;
        double rate;
        std::size_t samples;
        std::size_t levels;
        std::int64_t left;
    };
    const Case cases[] = {
        {0.02, 44100, 882 * 3 + 5, 3, 5},
        // 0.02 s at 1 Hz rounds to no sample at all; the window is then one sample.
        {0.02, 1, 4, 4, 0},
        // Dictation's window at 48 kHz is 2,592 samples.
        {0.054, 48000, 10'000, 3, 2224},
        // Halves round away from zero: 2.5 samples make a window of 3.
        {0.5, 5, 7, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " s at " << c.rate << " Hz");
        LevelMeter meter(c.window);
        const std::vector<float> samples(c.samples, 0.25f);
        const std::vector<double> levels = meter.process(samples, c.rate);
        EXPECT_EQ(levels.size(), c.levels);
        for (const double level : levels)
            EXPECT_DOUBLE_EQ(level, 0.25);
        EXPECT_EQ(meter.count(), c.left);
    }
}

TEST(LevelMeterTest, AWindowSpansCallsAndResetDropsIt)
{
    LevelMeter meter(0.004);
    // 4 samples at 1 kHz: RMS of 3, 4, 0, 0 over two calls is sqrt(25 / 4) = 2.5.
    EXPECT_TRUE(meter.process(std::vector<float>{3.0f, 4.0f}, 1000).empty());
    const std::vector<double> levels = meter.process(std::vector<float>{0.0f, 0.0f, 1.0f}, 1000);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_DOUBLE_EQ(levels[0], 2.5);
    EXPECT_EQ(meter.count(), 1);

    meter.reset();
    EXPECT_EQ(meter.count(), 0);
    EXPECT_EQ(meter.sumSquares(), 0);
}

TEST(LevelMeterTest, ARateThatIsNotPositiveLeavesTheStateAlone)
{
    const double rates[] = {0, -48000, std::numeric_limits<double>::quiet_NaN()};
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        LevelMeter meter(0.02);
        meter.process(std::vector<float>{0.5f}, 1000);
        EXPECT_TRUE(meter.process(std::vector<float>(100, 1.0f), rate).empty());
        EXPECT_EQ(meter.count(), 1);
        EXPECT_DOUBLE_EQ(meter.sumSquares(), 0.25);
    }
}

TEST(LevelMeterTest, AWindowTooLargeForAnIntegerNeverCompletes)
{
    LevelMeter meter(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(meter.process(std::vector<float>(1000, 1.0f), 48000).empty());
    EXPECT_EQ(meter.count(), 1000);
}

TEST(LevelMeterTest, RootMeanSquare)
{
    EXPECT_EQ(LevelMeter::rms(std::vector<float>{}), 0);
    EXPECT_DOUBLE_EQ(LevelMeter::rms(std::vector<float>{3.0f, -4.0f}), std::sqrt(12.5));
}

} // namespace
} // namespace velmorix::chat
