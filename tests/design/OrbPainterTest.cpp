#include "design/OrbPainter.h"

#include "design/OrbCanvas.h"
#include "design/OrbOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmorix::design {
namespace {

constexpr double pi = std::numbers::pi;

std::vector<OrbDot> framePainted(OrbState state, const OrbOptions &options, double size,
                                 double time)
{
    switch (state) {
    case OrbState::working:
        return OrbPainter::working(options, size, time);
    case OrbState::searching:
        return OrbPainter::searching(options, size, time);
    case OrbState::solving:
        return OrbPainter::solving(options, size, time);
    case OrbState::composing:
    case OrbState::breathing:
        return OrbPainter::banded(options, size, time);
    }
    return {};
}

TEST(OrbPainter, DotCountsOfEveryPreset)
{
    struct Row
    {
        OrbState state;
        std::size_t inlineDots;
        std::size_t blockDots;
    };
    const std::vector<Row> rows = {
        {OrbState::working, 39, 516},    {OrbState::searching, 54, 204},
        {OrbState::solving, 30, 138},    {OrbState::composing, 208, 566},
        {OrbState::breathing, 120, 484},
    };
    for (const Row &row : rows) {
        for (const double time : {0.0, 3.7}) {
            const OrbPreset small = OrbPreset::of(row.state, OrbSize::inlineSize);
            const OrbPreset large = OrbPreset::of(row.state, OrbSize::block);
            EXPECT_EQ(framePainted(row.state, small.options, 20, time).size(), row.inlineDots);
            EXPECT_EQ(framePainted(row.state, large.options, 64, time).size(), row.blockDots);
        }
    }
}

TEST(OrbPainter, DotCountsWithEveryOptionAbsent)
{
    const OrbOptions none;
    EXPECT_EQ(OrbPainter::working(none, 64, 1).size(), 516u);
    EXPECT_EQ(OrbPainter::searching(none, 64, 1).size(), 476u);
    EXPECT_EQ(OrbPainter::solving(none, 64, 1).size(), 384u);
    EXPECT_EQ(OrbPainter::banded(none, 64, 1).size(), 590u);
}

TEST(OrbPainter, PresetsHoldTheDesignedValues)
{
    const OrbPreset searching = OrbPreset::of(OrbState::searching, OrbSize::inlineSize);
    EXPECT_DOUBLE_EQ(searching.tempo, 2.665);
    EXPECT_EQ(searching.options.latRings, 6);
    EXPECT_EQ(searching.options.lonDensity, 14);
    EXPECT_NEAR(*searching.options.rBase, 1.05, 1e-12);
    EXPECT_NEAR(*searching.options.rDepth, 2.975, 1e-12);
    EXPECT_EQ(searching.options.rBoost, 1);
    EXPECT_EQ(searching.options.scanMul, 4.335);
    EXPECT_EQ(searching.options.dimBase, 0.45);

    const OrbPreset solving = OrbPreset::of(OrbState::solving, OrbSize::block);
    EXPECT_EQ(solving.options.latRings, 9);
    EXPECT_EQ(solving.options.lonDensity, 24);
    EXPECT_NEAR(*solving.options.rActive, 0.315, 1e-12);

    const OrbPreset working = OrbPreset::of(OrbState::working, OrbSize::inlineSize);
    EXPECT_EQ(working.options.orbitN, 3);
    EXPECT_EQ(working.options.ghostN, 10);
    EXPECT_NEAR(*working.options.partRDepth, 3.84, 1e-12);
    EXPECT_EQ(working.options.ghostA, 0.5);

    const OrbPreset breathing = OrbPreset::of(OrbState::breathing, OrbSize::block);
    EXPECT_EQ(breathing.options.lanes, 3);
    EXPECT_EQ(breathing.options.segs, 44);
    EXPECT_EQ(breathing.options.ghostN, 0);
    EXPECT_NEAR(*breathing.options.rBase, 1.0516, 1e-12);
    EXPECT_EQ(breathing.options.faceOn, true);
    EXPECT_EQ(breathing.options.spin, 0);
    EXPECT_EQ(breathing.options.wobMul, 0.368);
    EXPECT_EQ(breathing.options.rMin, 0.3);
}

TEST(OrbPainter, MovesOfFourteen)
{
    struct Expected
    {
        int axis;
        double low;
        int sign;
    };
    const std::vector<Expected> expected = {
        {0, 0.5, -1}, {2, -0.5, 1}, {2, -1, -1}, {2, -0.5, 1}, {1, -1, 1},
        {1, -0.5, 1}, {2, 0.5, 1},  {1, 0, -1},  {0, -1, -1},  {1, 0.5, 1},
        {0, 0, 1},    {0, 0.5, 1},  {1, -1, -1}, {2, 0, 1},
    };
    const std::vector<OrbMove> moves = OrbPainter::moves(14);
    ASSERT_EQ(moves.size(), expected.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].axis, expected[i].axis) << i;
        EXPECT_EQ(moves[i].low, expected[i].low) << i;
        EXPECT_EQ(moves[i].high, expected[i].low + 0.5) << i;
        EXPECT_EQ(moves[i].angle, expected[i].sign * pi / 2) << i;
    }
}

TEST(OrbPainter, ProgressForwardBackwardAndRest)
{
    const OrbProgress early = OrbPainter::progress(14, 0.5, 0.42, 1.2);
    EXPECT_EQ(early.current, 1);
    EXPECT_EQ(early.amounts[0], 1);
    EXPECT_NEAR(early.amounts[1], 0.6143, 5e-5);
    EXPECT_EQ(early.amounts[2], 0);

    const OrbProgress undoing = OrbPainter::progress(14, 6.0, 0.42, 1.2);
    EXPECT_EQ(undoing.current, 13);
    EXPECT_NEAR(undoing.amounts[13], 0.2073, 5e-5);
    EXPECT_EQ(undoing.amounts[12], 1);

    // The cycle lasts 12.96; the rest phase is its last 1.2.
    for (const double time : {11.8, 12.5, 12.95, 12.96 + 11.9}) {
        const OrbProgress rest = OrbPainter::progress(14, time, 0.42, 1.2);
        EXPECT_EQ(rest.current, -1) << time;
        for (const double amount : rest.amounts) {
            EXPECT_EQ(amount, 0) << time;
        }
    }
}

TEST(OrbPainter, ProgressBeforeTheClockOriginStaysInTheCycle)
{
    // A frozen time below zero is a point of the same periodic cycle, never an index before the
    // first move.
    const OrbProgress before = OrbPainter::progress(14, -0.5, 0.42, 1.2);
    const OrbProgress same = OrbPainter::progress(14, 12.96 - 0.5, 0.42, 1.2);
    EXPECT_EQ(before.current, same.current);
    EXPECT_EQ(before.amounts, same.amounts);
    EXPECT_EQ(OrbPainter::solving(OrbOptions{}, 64, -3).size(), 384u);
}

TEST(OrbPainter, SolvingInTheRestPhaseHasNoActiveDots)
{
    OrbOptions options;
    options.rActive = 5; // an active dot would stand out by its radius
    const std::vector<OrbDot> resting = OrbPainter::solving(options, 64, 12.0);
    const std::vector<OrbDot> moving = OrbPainter::solving(options, 64, 0.5);
    const auto largest = [](const std::vector<OrbDot> &dots) {
        double r = 0;
        for (const OrbDot &dot : dots)
            r = std::max(r, dot.r);
        return r;
    };
    EXPECT_LT(largest(resting), 2.0);
    EXPECT_GT(largest(moving), 2.0);
}

TEST(OrbPainter, WithoutSpinOnlyTheLaneWavesMove)
{
    OrbOptions options = OrbPreset::of(OrbState::composing, OrbSize::block).options;
    const std::vector<OrbDot> a = OrbPainter::banded(options, 64, 1.0);
    const std::vector<OrbDot> b = OrbPainter::banded(options, 64, 7.0);
    const std::size_t shell = std::size_t(*options.ghostN);
    for (std::size_t i = 0; i < shell; ++i) {
        EXPECT_EQ(a[i], b[i]) << "shell dot " << i;
    }
    EXPECT_NE(a[shell], b[shell]);
}

TEST(OrbPainter, SearchingBrightensOnlyTheNearSide)
{
    OrbOptions options;
    options.dimBase = 0.2;
    options.rBoost = 0;
    for (const double time : {0.0, 1.3, 4.4}) {
        for (const OrbDot &dot : OrbPainter::searching(options, 64, time)) {
            if (dot.z <= 0) {
                EXPECT_DOUBLE_EQ(dot.alpha, 0.2);
            }
        }
    }
}

TEST(OrbPainter, SlabBoundsTakeLowAndLeaveHigh)
{
    const OrbMove move{1, -0.5, 0.0, pi / 2};
    EXPECT_TRUE(move.turns(-0.5));
    EXPECT_TRUE(move.turns(-0.0001));
    EXPECT_FALSE(move.turns(0.0));
    EXPECT_FALSE(move.turns(-0.5001));
}

TEST(OrbPainter, HashUsesTheDesignedConstants)
{
    const double value = std::sin(3 * 12.9898 + 5.2 * 78.233) * 43758.5453;
    EXPECT_DOUBLE_EQ(OrbPainter::hash(3, 5.2), value - std::floor(value));
}

TEST(OrbFrame, InkClampsQuantisesAndRaisesTheRadius)
{
    for (const bool lightInk : {false, true}) {
        const std::vector<OrbDot> dots =
            OrbCanvas::frame(OrbState::searching, OrbSize::inlineSize, lightInk, 2.0);
        ASSERT_FALSE(dots.empty());
        double previousZ = -10;
        for (const OrbDot &dot : dots) {
            EXPECT_GE(dot.z, previousZ);
            previousZ = dot.z;
            EXPECT_GE(dot.r, 0.3);
            EXPECT_GE(dot.alpha, 0.02);
            EXPECT_DOUBLE_EQ(dot.white * 255, std::round(dot.white * 255));
        }
    }
    // Searching's far dots are light grey (0.62); with light ink they turn dark.
    const auto far = [](bool lightInk) {
        return OrbCanvas::frame(OrbState::searching, OrbSize::block, lightInk, 0).front().white;
    };
    EXPECT_GT(far(false), 0.5);
    EXPECT_LT(far(true), 0.5);
}

} // namespace
} // namespace velmorix::design
