#include "chat/voice/PCMDownsampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

namespace velmorix::chat {
namespace {

std::vector<float> ramp(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(i % 97) / 100.0f - 0.48f;
    return samples;
}

// The same samples fed in pieces of the given sizes, in turn.
std::vector<std::int16_t> fedInPieces(PCMDownsampler &downsampler, const std::vector<float> &input,
                                      double rate, const std::vector<std::size_t> &sizes)
{
    std::vector<std::int16_t> out;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < input.size(); ++piece) {
        const std::size_t size = std::min(sizes[piece % sizes.size()], input.size() - at);
        const auto part = downsampler.process(std::span(input).subspan(at, size), rate);
        out.insert(out.end(), part.begin(), part.end());
        at += size;
    }
    return out;
}

TEST(PCMDownsamplerTest, MeansAreQuantizedAsymmetricallyAndClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, std::int16_t> cases[] = {
        {1.0, 32767}, {1.5, 32767},   {-1.0, -32768},   {-1.5, -32768},
        {0.5, 16383}, {-0.5, -16384}, {0.0, 0},         {nan, 32767},
        {inf, 32767}, {-inf, -32768}, {0.99999, 32766}, {-1e-9, 0},
    };
    for (const auto &[mean, sample] : cases) {
        SCOPED_TRACE(mean);
        EXPECT_EQ(PCMDownsampler::quantized(mean), sample);
    }
}

TEST(PCMDownsamplerTest, FortyEightKilohertzAveragesEachThreeInputs)
{
    const std::vector<float> input = ramp(3000);
    PCMDownsampler whole(16000);
    const std::vector<std::int16_t> out = whole.process(input, 48000);
    ASSERT_EQ(out.size(), 1000u);
    for (std::size_t k = 0; k < out.size(); ++k) {
        const double mean =
            (double(input[3 * k]) + double(input[3 * k + 1]) + double(input[3 * k + 2])) / 3;
        ASSERT_EQ(out[k], PCMDownsampler::quantized(mean)) << k;
    }

    for (const std::vector<std::size_t> &sizes :
         {std::vector<std::size_t>{1}, {2, 5}, {1024}, {7, 0, 333}}) {
        PCMDownsampler pieces(16000);
        EXPECT_EQ(fedInPieces(pieces, input, 48000, sizes), out);
    }
}

TEST(PCMDownsamplerTest, FortyFourKilohertzEmitsOnTheExactClock)
{
    PCMDownsampler downsampler(16000);
    std::vector<std::size_t> emittedAt;
    for (std::size_t i = 1; i <= 17; ++i) {
        if (!downsampler.process(std::vector<float>{0.1f}, 44100).empty())
            emittedAt.push_back(i);
    }
    EXPECT_EQ(emittedAt, (std::vector<std::size_t>{3, 6, 9, 12, 14, 17}));

    PCMDownsampler second(16000);
    EXPECT_EQ(second.process(std::vector<float>(441'000, 0.0f), 44100).size(), 160'000u);
}

TEST(PCMDownsamplerTest, ASlowerSourcePassesEachSampleScaled)
{
    PCMDownsampler downsampler(16000);
    EXPECT_EQ(downsampler.process(std::vector<float>{0.5f, -0.25f, 1.0f}, 8000),
              (std::vector<std::int16_t>{16383, -8192, 32767}));
}

TEST(PCMDownsamplerTest, ANewSourceRateRestartsTheClockAndDropsThePartialAverage)
{
    PCMDownsampler downsampler(16000);
    EXPECT_TRUE(downsampler.process(std::vector<float>{1.0f, 1.0f}, 48000).empty());
    // Without the restart the third 48 kHz input would complete a mean of 1.
    EXPECT_EQ(downsampler.process(std::vector<float>{0.0f, 0.0f}, 32000),
              (std::vector<std::int16_t>{0}));
    EXPECT_EQ(downsampler.sourceRate(), 32000);
    EXPECT_EQ(downsampler.consumed(), 2);
    EXPECT_EQ(downsampler.produced(), 1);
}

TEST(PCMDownsamplerTest, ARateThatIsNotPositiveLeavesTheStateAlone)
{
    const double rates[] = {0, -1, std::numeric_limits<double>::quiet_NaN()};
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        PCMDownsampler downsampler(16000);
        downsampler.process(std::vector<float>{0.5f}, 48000);
        EXPECT_TRUE(downsampler.process(std::vector<float>(30, 0.5f), rate).empty());
        EXPECT_EQ(downsampler.sourceRate(), 48000);
        EXPECT_EQ(downsampler.consumed(), 1);
    }
    PCMDownsampler noTarget(0);
    EXPECT_TRUE(noTarget.process(std::vector<float>(30, 0.5f), 48000).empty());
    EXPECT_EQ(noTarget.sourceRate(), 0);
}

// A tone brought to 16 kHz keeps its pitch (zero crossings) and its loudness (RMS), fed whole
// or in pieces of odd sizes.
TEST(PCMDownsamplerTest, AOneKilohertzToneKeepsItsFrequencyAndAmplitude)
{
    constexpr double frequency = 1000;
    constexpr double amplitude = 0.5;
    constexpr double seconds = 1;
    for (const double rate : {48000.0, 44100.0}) {
        std::vector<float> tone(static_cast<std::size_t>(rate * seconds));
        for (std::size_t i = 0; i < tone.size(); ++i) {
            tone[i] = static_cast<float>(
                amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / rate + 0.3));
        }
        for (const std::vector<std::size_t> &sizes :
             {std::vector<std::size_t>{tone.size()}, {441}, {1024, 17, 3}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz in pieces of " << sizes[0]);
            PCMDownsampler downsampler(16000);
            const std::vector<std::int16_t> out = fedInPieces(downsampler, tone, rate, sizes);
            ASSERT_NEAR(double(out.size()), 16000 * seconds, 1);

            int crossings = 0;
            for (std::size_t i = 1; i < out.size(); ++i)
                crossings += (out[i - 1] < 0) != (out[i] < 0);
            const double measuredFrequency = crossings / 2.0 / seconds;
            EXPECT_NEAR(measuredFrequency, frequency, frequency * 0.02);

            const double squares =
                std::accumulate(out.begin(), out.end(), 0.0, [](double sum, std::int16_t s) {
                    return sum + double(s) * double(s);
                });
            const double measuredAmplitude =
                std::sqrt(squares / double(out.size())) * std::numbers::sqrt2 / 32767.0;
            EXPECT_NEAR(measuredAmplitude, amplitude, amplitude * 0.02);
        }
    }
}

} // namespace
} // namespace velmorix::chat
