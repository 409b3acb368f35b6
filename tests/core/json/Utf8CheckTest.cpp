#include "core/json/Utf8Check.h"

#include <QtCore/QByteArray>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace velmorix {
namespace {

// What checkUtf8 gives, as an offset: the size when whole, -1 when malformed.
std::ptrdiff_t check(const std::string &bytes)
{
    const auto *const at = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const result = checkUtf8(at, at + bytes.size());
    return result == nullptr ? -1 : result - at;
}

struct Case
{
    const char *name;
    std::string bytes;
    // The size when whole, -1 when malformed, else where the unfinished sequence starts.
    std::ptrdiff_t expected;
};

class Utf8CheckCases : public testing::TestWithParam<Case>
{};

TEST_P(Utf8CheckCases, GivesWholeUnfinishedOrMalformed)
{
    EXPECT_EQ(check(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8CheckCases,
    testing::Values(
        Case{"empty", "", 0}, Case{"ascii", "plain text", 10},
        Case{"twoByte", "\xD0\x9F\xD1\x80\xD0\xB8", 6},
        Case{"threeByte", "\xE2\x82\xAC \xEF\xBF\xBD", 7}, Case{"fourByte", "\xF0\x9F\x98\x80", 4},
        Case{"largest", "\xF4\x8F\xBF\xBF", 4}, Case{"overlongTwo", "\xC0\xAF", -1},
        Case{"overlongTwoC1", "\xC1\xBF", -1}, Case{"overlongThree", "\xE0\x80\xAF", -1},
        Case{"overlongFour", "\xF0\x8F\xBF\xBF", -1}, Case{"surrogate", "\xED\xA0\x80", -1},
        Case{"lastBeforeSurrogates", "\xED\x9F\xBF", 3},
        Case{"aboveLargest", "\xF4\x90\x80\x80", -1}, Case{"leadF5", "\xF5\x80\x80\x80", -1},
        Case{"loneContinuation", "a\x80", -1},
        Case{"leadWithoutContinuation",
             "\xD0"
             "a",
             -1},
        Case{"cutTwo", "ab\xD0", 2}, Case{"cutThree", "a\xE2\x82", 1},
        Case{"cutFour", "\xF0\x9F\x98", 0}, Case{"cutSurrogateKnownEarly", "\xED\xA0", -1},
        Case{"cutOverlongKnownEarly", "\xE0\x80", -1}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Whether a strict decoder takes the bytes whole, and, if they only stop short, where the last
// sequence starts; found byte by byte from first principles.
std::ptrdiff_t reference(const std::string &bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0)
            return -1;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
        for (std::size_t i = 1; i < length; ++i) {
            if (at + i == bytes.size())
                return static_cast<std::ptrdiff_t>(at);
            const auto byte = static_cast<unsigned char>(bytes[at + i]);
            if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
                return -1;
        }
        at += length;
    }
    return static_cast<std::ptrdiff_t>(at);
}

// Every sequence kind placed at every offset of the first two sixteen-byte blocks, the text cut
// after every byte: the block-wise path and the byte-wise one must agree with the reference,
// including where a sequence straddles a block boundary.
TEST(Utf8Check, AgreesWithReferenceAtEveryPositionAndCut)
{
    const std::string sequences[] = {
        "\xD0\x96", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\x80",     "\xD0",
    };
    int compared = 0;
    for (const std::string &sequence : sequences) {
        for (std::size_t offset = 0; offset < 36; ++offset) {
            // Cyrillic around the sequence keeps the block-wise path busy on both sides.
            std::string text(offset, 'a');
            for (std::size_t i = 0; i < offset / 4; ++i)
                text.replace(i * 4, 2, "\xD1\x8F");
            text += sequence;
            text += "\xD0\xB4\xD0\xB0 and more plain text after it";
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                const std::string part = text.substr(0, cut);
                ASSERT_EQ(check(part), reference(part))
                    << "sequence " << QByteArray::fromStdString(sequence).toHex().constData()
                    << " at " << offset << " cut at " << cut;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace velmorix
