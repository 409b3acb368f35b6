#include "chat/voice/PCM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmorix::chat {
namespace {

QByteArray header(std::uint32_t riffSize, std::uint32_t rate, std::uint32_t byteRate,
                  std::uint32_t dataSize)
{
    auto le32 = [](std::uint32_t v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((v >> (8 * i)) & 0xFF);
        return out;
    };
    return "RIFF" + le32(riffSize) + "WAVEfmt " + le32(16) + QByteArray("\x01\x00\x01\x00", 4) +
           le32(rate) + le32(byteRate) + QByteArray("\x02\x00\x10\x00", 4) + "data" +
           le32(dataSize);
}

TEST(PCMTest, SamplesAreLittleEndianPairs)
{
    const std::vector<std::int16_t> samples{1, -2, 32767, -32768};
    EXPECT_EQ(PCM::bytes(samples), QByteArray("\x01\x00\xFE\xFF\xFF\x7F\x00\x80", 8));
    EXPECT_TRUE(PCM::bytes({}).isEmpty());
}

TEST(PCMTest, WavFiles)
{
    struct Case
    {
        std::vector<std::int16_t> samples;
        std::int64_t rate;
        QByteArray expected;
    };
    const Case cases[] = {
        {{}, 16000, header(36, 16000, 32000, 0)},
        {{1, -2}, 16000, header(40, 16000, 32000, 4) + QByteArray("\x01\x00\xFE\xFF", 4)},
        // A 32-bit field keeps the low 32 bits of a value too large for it.
        {{}, 0x1'0000'3E80, header(36, 0x3E80, 0x7D00, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        const QByteArray wav = PCM::wav(c.samples, c.rate);
        EXPECT_EQ(wav.size(), 44 + 2 * qsizetype(c.samples.size()));
        EXPECT_EQ(wav, c.expected);
    }
}

} // namespace
} // namespace velmorix::chat
