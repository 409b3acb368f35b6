#include "ui/voice/DemoLevels.h"
#include "ui/voice/DictationBars.h"
#include "ui/voice/VoiceInputFace.h"
#include "ui/voice/VoiceModeFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using Bars = DictationBars;
using Tone = DictationBars::Tone;
using VoicePhase = chat::VoiceModeModel::Phase;
using DictationPhase = chat::DictationModel::Phase;

TEST(DictationBars, CountFollowsTheWidth)
{
    const struct
    {
        double width;
        int count;
    } cases[] = {{300, 60},
                 {3, 1},
                 {0, 1},
                 {-5, 1},
                 {8, 2},
                 {7.9, 1},
                 {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto &c : cases)
        EXPECT_EQ(Bars::count(c.width), c.count) << c.width;
}

TEST(DictationBars, HeightOfALevel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double level;
        double height;
    } cases[] = {{0, 4}, {0.05, 4}, {-3, 4}, {nan, 4}, {infinity, 4}, {1, 18}, {7, 18}, {0.5, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(Bars::height(c.level), c.height) << c.level;
}

TEST(DictationBars, TenLevelsInASixtyBarGraphLeaveFiftyPlaceholders)
{
    const QList<double> levels(10, 0.5);
    const auto bars = Bars::bars(levels, true, 300, 18);
    ASSERT_EQ(bars.size(), 60u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i].x, 5.0 * static_cast<double>(i));
        if (i < 10) {
            EXPECT_EQ(bars[i].height, 12);
            EXPECT_EQ(bars[i].y, 3);
        } else {
            EXPECT_EQ(bars[i].tone, Tone::Placeholder);
            EXPECT_EQ(bars[i].height, 2);
            EXPECT_EQ(bars[i].opacity, 0.12);
        }
    }
    EXPECT_EQ(bars[9].tone, Tone::Newest);
    EXPECT_EQ(bars[5].opacity, 0.88);
    EXPECT_EQ(bars[4].opacity, 0.62);
}

TEST(DictationBars, OnlyTheNewestLevelsAreDrawnAndProcessingDimsThemAll)
{
    QList<double> levels;
    for (int i = 0; i < 10; ++i)
        levels.append(i < 7 ? 1.0 : 0.0);
    const auto recording = Bars::bars(levels, true, 13, 18);
    ASSERT_EQ(recording.size(), 3u);
    for (const auto &bar : recording)
        EXPECT_EQ(bar.height, 4);
    EXPECT_EQ(recording[2].tone, Tone::Newest);

    const auto processing = Bars::bars(levels, false, 13, 18);
    for (const auto &bar : processing) {
        EXPECT_EQ(bar.tone, Tone::Level);
        EXPECT_EQ(bar.opacity, 0.42);
    }
}

TEST(VoiceModeFace, StatusTextOfEachPhase)
{
    const struct
    {
        VoicePhase phase;
        bool microphone;
        std::optional<QString> error;
        QString text;
    } cases[] = {
        {VoicePhase::Idle, true, std::nullopt, u""_s},
        {VoicePhase::Connecting, true, std::nullopt, u"Подключаюсь…"_s},
        {VoicePhase::Listening, true, std::nullopt, u"Слушаю"_s},
        {VoicePhase::Listening, false, std::nullopt, u"Микрофон выключен"_s},
        {VoicePhase::Thinking, true, std::nullopt, u"Думаю…"_s},
        {VoicePhase::Speaking, true, std::nullopt, u"Говорю"_s},
        {VoicePhase::Error, true, std::nullopt, u"Не получилось"_s},
        {VoicePhase::Error, true, u"Нет связи с сервером"_s, u"Нет связи с сервером"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceModeFace::statusText(c.phase, c.microphone, c.error), c.text)
            << c.text.toStdString();
}

TEST(VoiceModeFace, HaloFollowsTheLevelOnlyWhileTalking)
{
    const struct
    {
        VoicePhase phase;
        double level;
        double diameter;
    } cases[] = {
        {VoicePhase::Speaking, 0.5, 128},
        {VoicePhase::Speaking, 3, 152},
        {VoicePhase::Speaking, -1, 104},
        {VoicePhase::Listening, 1, 152},
        {VoicePhase::Thinking, 0.25, 116},
        {VoicePhase::Connecting, 0.9, 104},
        {VoicePhase::Error, 1, 104},
        {VoicePhase::Idle, 1, 104},
        {VoicePhase::Listening, std::numeric_limits<double>::quiet_NaN(), 104},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceModeFace::haloDiameter(c.phase, c.level), c.diameter)
            << static_cast<int>(c.phase) << " " << c.level;
}

TEST(VoiceModeFace, OrbOfEachPhase)
{
    using Orb = VoiceModeFace::Orb;
    const struct
    {
        VoicePhase phase;
        std::optional<double> frozen;
        Orb orb;
    } cases[] = {
        {VoicePhase::Idle, std::nullopt, {u"breathing"_s, std::nullopt, 1}},
        {VoicePhase::Listening, 2.5, {u"breathing"_s, 2.5, 1}},
        {VoicePhase::Thinking, std::nullopt, {u"solving"_s, std::nullopt, 1}},
        {VoicePhase::Speaking, 2.5, {u"composing"_s, 2.5, 1}},
        {VoicePhase::Error, std::nullopt, {u"breathing"_s, 0.6, 0.35}},
        {VoicePhase::Error, 2.5, {u"breathing"_s, 0.6, 0.35}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceModeFace::orb(c.phase, c.frozen), c.orb) << static_cast<int>(c.phase);
}

TEST(VoiceInputFace, ButtonOfEachDictationPhase)
{
    const struct
    {
        DictationPhase phase;
        bool canDictate;
        VoiceInputFace face;
    } cases[] = {
        {DictationPhase::Idle,
         true,
         {u"Голосовой ввод"_s, u"mic"_s, u"textPrimary"_s, false, true}},
        {DictationPhase::Idle,
         false,
         {u"Голосовой ввод"_s, u"mic"_s, u"textPrimary"_s, false, false}},
        {DictationPhase::Starting,
         false,
         {u"Голосовой ввод"_s, u"mic"_s, u"textPrimary"_s, true, true}},
        {DictationPhase::Recording,
         false,
         {u"Остановить запись"_s, u"mic.fill"_s, u"accent"_s, true, true}},
        {DictationPhase::Processing,
         true,
         {u"Обработка…"_s, u""_s, u"textPrimary"_s, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceInputFace::of(c.phase, c.canDictate), c.face) << static_cast<int>(c.phase);
}

TEST(DemoLevels, RunsOfAWaveAndNearSilence)
{
    EXPECT_TRUE(demoLevels(0).isEmpty());
    const QList<double> levels = demoLevels(62);
    ASSERT_EQ(levels.size(), 62);
    EXPECT_DOUBLE_EQ(levels[0], 0.08);
    EXPECT_NEAR(levels[1], 0.3589, 1e-4);
    EXPECT_NEAR(levels[2], 0.6203, 1e-4);
    EXPECT_NEAR(levels[3], 0.7467, 1e-4);
    for (int i = 0; i < 62; ++i) {
        const bool quiet = i == 20 || i == 21 || i == 22 || i == 43 || i == 44 || i == 45;
        if (quiet) {
            EXPECT_EQ(levels[i], 0.02) << i;
        } else {
            EXPECT_GE(levels[i], 0.08) << i;
            EXPECT_LE(levels[i], 0.88) << i;
        }
    }
}

} // namespace
} // namespace velmorix::ui
