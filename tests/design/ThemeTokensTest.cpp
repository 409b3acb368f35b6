#include "design/SpringEasing.h"
#include "design/Theme.h"
#include "design/ThemeColors.h"
#include "design/ThemeMotion.h"
#include "design/ThemePalette.h"
#include "design/ThemeTypeface.h"
#include "tests/support/QmlHarness.h"

#include <QtGui/QFontInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

struct Hex
{
    quint32 rgb;
    double alpha;
};

struct TokenRow
{
    QString name;
    Hex light;
    Hex dark;
    std::optional<Hex> glassLight;
    std::optional<Hex> glassDark;
};

// The palette as designed: light, dark, and the glass pair where a token has one.
const std::vector<TokenRow> &designedPalette()
{
    static const std::vector<TokenRow> rows = {
        {u"brand"_s, Hex{0x6464C7, 1}, Hex{0x6464C7, 1}, std::nullopt, std::nullopt},
        {u"accent"_s, Hex{0x4B4C95, 1}, Hex{0xA291D7, 1}, std::nullopt, std::nullopt},
        {u"accentTint"_s, Hex{0x6464C7, 0.14}, Hex{0x6464C7, 0.2}, std::nullopt, std::nullopt},
        {u"success"_s, Hex{0x16804A, 1}, Hex{0x05DF72, 1}, std::nullopt, std::nullopt},
        {u"warning"_s, Hex{0xAD5613, 1}, Hex{0xFF8904, 1}, std::nullopt, std::nullopt},
        {u"danger"_s, Hex{0xC13E4B, 1}, Hex{0xFF6467, 1}, std::nullopt, std::nullopt},
        {u"dangerText"_s, Hex{0x952635, 1}, Hex{0xFF8587, 1}, std::nullopt, std::nullopt},
        {u"info"_s, Hex{0x2D6DB8, 1}, Hex{0x51A2FF, 1}, std::nullopt, std::nullopt},
        {u"card"_s, Hex{0xFFFFFF, 1}, Hex{0x1C1E25, 1}, Hex{0xFFFFFF, 0.5}, Hex{0xFFFFFF, 0.035}},
        {u"windowBackground"_s, Hex{0xFFFFFF, 1}, Hex{0x1C1E25, 1}, std::nullopt, std::nullopt},
        {u"glassBacking"_s, Hex{0xFFFFFF, 0.94}, Hex{0x22252E, 0.94}, std::nullopt, std::nullopt},
        {u"fill"_s, Hex{0xF4F4F4, 1}, Hex{0x252730, 1}, Hex{0x000000, 0.05}, Hex{0xFFFFFF, 0.07}},
        {u"fillStrong"_s, Hex{0xEDEDED, 1}, Hex{0x2F313A, 1}, Hex{0x000000, 0.08},
         Hex{0xFFFFFF, 0.12}},
        {u"sunken"_s, Hex{0xF7F7F7, 1}, Hex{0x181A20, 1}, Hex{0x000000, 0.04}, Hex{0x000000, 0.22}},
        {u"elevated"_s, Hex{0xFFFFFF, 1}, Hex{0x252730, 1}, Hex{0xFFFFFF, 0.6},
         Hex{0xFFFFFF, 0.07}},
        {u"panel"_s, Hex{0xFAFAFA, 1}, Hex{0x1F2129, 1}, Hex{0xFAFAFA, 0.9}, Hex{0x1F2129, 0.9}},
        {u"shellBackground"_s, Hex{0xFDFEFF, 1}, Hex{0x1E2027, 1}, Hex{0xFFFFFF, 0},
         Hex{0x000000, 0}},
        {u"columnDivider"_s, Hex{0xE9EDF2, 0.7}, Hex{0x2F313A, 0.7}, Hex{0x000000, 0.1},
         Hex{0xFFFFFF, 0.11}},
        {u"sidebarSelection"_s, Hex{0xE9EDF2, 1}, Hex{0x2F313A, 1}, Hex{0x000000, 0.07},
         Hex{0xFFFFFF, 0.09}},
        {u"sidebarHover"_s, Hex{0xF2F4F7, 1}, Hex{0x252730, 1}, Hex{0x000000, 0.05},
         Hex{0xFFFFFF, 0.07}},
        {u"sidebarBackground"_s, Hex{0xFFFFFF, 0.8}, Hex{0x1C1E25, 0.82}, std::nullopt,
         std::nullopt},
        {u"contentBackground"_s, Hex{0xFFFFFF, 1}, Hex{0x1C1E25, 1}, Hex{0xFFFFFF, 0},
         Hex{0x000000, 0}},
        {u"sidebarText"_s, Hex{0x191C1F, 1}, Hex{0xFAFAFA, 1}, std::nullopt, std::nullopt},
        {u"sidebarTextSecondary"_s, Hex{0x7C7D7F, 1}, Hex{0x99A1AF, 1}, std::nullopt, std::nullopt},
        {u"sidebarTextTertiary"_s, Hex{0xB6B6B7, 1}, Hex{0x6C7482, 1}, std::nullopt, std::nullopt},
        {u"sidebarDivider"_s, Hex{0xE9EDF2, 0.7}, Hex{0x2F313A, 0.7}, Hex{0x000000, 0.1},
         Hex{0xFFFFFF, 0.11}},
        {u"composerStroke"_s, Hex{0xE8E8E8, 1}, Hex{0x343640, 1}, Hex{0xE8E8E8, 1},
         Hex{0x3A3D49, 1}},
        {u"composerStrip"_s, Hex{0xF4F4F4, 1}, Hex{0x22242C, 1}, Hex{0xFFFFFF, 0},
         Hex{0x000000, 0}},
        {u"border"_s, Hex{0xEBEBEB, 1}, Hex{0x2F313A, 1}, Hex{0x000000, 0.08}, Hex{0xFFFFFF, 0.09}},
        {u"borderStrong"_s, Hex{0xDCDCDC, 1}, Hex{0x3D404B, 1}, Hex{0x000000, 0.13},
         Hex{0xFFFFFF, 0.15}},
        {u"hoverOverlay"_s, Hex{0x191C1F, 0.04}, Hex{0xFFFFFF, 0.06}, std::nullopt, std::nullopt},
        {u"selectedOverlay"_s, Hex{0x191C1F, 0.07}, Hex{0xFFFFFF, 0.1}, std::nullopt, std::nullopt},
        {u"pressedOverlay"_s, Hex{0x191C1F, 0.11}, Hex{0xFFFFFF, 0.14}, std::nullopt, std::nullopt},
        {u"textHeading"_s, Hex{0x191C1F, 1}, Hex{0xFFFFFF, 1}, std::nullopt, std::nullopt},
        {u"textPrimary"_s, Hex{0x1F2225, 1}, Hex{0xFAFAFA, 1}, std::nullopt, std::nullopt},
        {u"textBody"_s, Hex{0x1F2225, 1}, Hex{0xD0D5DD, 1}, std::nullopt, std::nullopt},
        {u"textSecondary"_s, Hex{0x7A7B7C, 1}, Hex{0x99A1AF, 1}, std::nullopt, std::nullopt},
        {u"textTertiary"_s, Hex{0xB6B6B7, 1}, Hex{0x6C7482, 1}, std::nullopt, std::nullopt},
        {u"primaryFill"_s, Hex{0x191C1F, 1}, Hex{0xFFFFFF, 1}, std::nullopt, std::nullopt},
        {u"onPrimary"_s, Hex{0xFFFFFF, 1}, Hex{0x1C1E25, 1}, std::nullopt, std::nullopt},
        {u"bubbleFill"_s, Hex{0xF4F4F4, 1}, Hex{0x252730, 1}, Hex{0x000000, 0.06},
         Hex{0xFFFFFF, 0.15}},
        {u"bubbleStroke"_s, Hex{0x000000, 0}, Hex{0xFFFFFF, 0}, Hex{0x000000, 0.08},
         Hex{0xFFFFFF, 0.12}},
        {u"shadow"_s, Hex{0x000000, 0.05}, Hex{0x000000, 0.16}, std::nullopt, std::nullopt},
        {u"shadowStrong"_s, Hex{0x000000, 0.13}, Hex{0x000000, 0.32}, std::nullopt, std::nullopt},
        {u"successTint"_s, Hex{0x16804A, 0.16}, Hex{0x05DF72, 0.15}, std::nullopt, std::nullopt},
        {u"dangerTint"_s, Hex{0xC13E4B, 0.16}, Hex{0xFF6467, 0.15}, std::nullopt, std::nullopt},
    };
    return rows;
}

void expectColor(const QColor &actual, Hex expected, const std::string &where)
{
    EXPECT_EQ(actual.red(), int((expected.rgb >> 16) & 0xFF)) << where;
    EXPECT_EQ(actual.green(), int((expected.rgb >> 8) & 0xFF)) << where;
    EXPECT_EQ(actual.blue(), int(expected.rgb & 0xFF)) << where;
    EXPECT_NEAR(actual.alphaF(), expected.alpha, 1.0 / 1024) << where;
}

QColor paletteColor(QmlHarness &harness, const QString &name)
{
    Theme theme(harness.appearance);
    return theme.palette()->property(name.toLatin1().constData()).value<QColor>();
}

TEST(ThemeTokens, PaletteHasEveryDesignedTokenAndNothingElse)
{
    EXPECT_EQ(designedPalette().size(), ThemeColors::count);
    for (const TokenRow &row : designedPalette()) {
        EXPECT_NE(ThemeColors::find(row.name), nullptr) << row.name.toStdString();
    }
}

TEST(ThemeTokens, ResolveForLightDarkAndGlassThroughTheQmlPalette)
{
    QmlHarness harness;
    for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
        harness.setLook(look);
        for (const TokenRow &row : designedPalette()) {
            Hex expected = look == u"light" ? row.light : row.dark;
            if (look == u"glass" && row.glassDark)
                expected = *row.glassDark;
            expectColor(paletteColor(harness, row.name), expected,
                        QString(row.name + u" under "_s + look).toStdString());
        }
    }
}

TEST(ThemeTokens, GlassPairUnderALightAppearanceUsesItsLightMember)
{
    for (const TokenRow &row : designedPalette()) {
        const ColorToken *token = ThemeColors::find(row.name);
        ASSERT_NE(token, nullptr);
        expectColor(token->resolve(ColorLook{false, true}), row.glassLight.value_or(row.light),
                    row.name.toStdString());
    }
}

TEST(ThemeTokens, ChangingTheStoredChoiceAloneReachesBoundColours)
{
    QmlHarness harness;
    harness.setLook(u"dark"_s);
    Theme theme(harness.appearance);
    int notified = 0;
    QObject::connect(theme.palette(), &ThemePalette::changed, [&notified] { ++notified; });
    expectColor(theme.palette()->fill(), Hex{0x252730, 1}, "fill, dark");
    harness.setLook(u"glass"_s);
    EXPECT_EQ(notified, 1);
    expectColor(theme.palette()->fill(), Hex{0xFFFFFF, 0.07}, "fill, glass");
    EXPECT_TRUE(harness.appearance.isDark());
}

TEST(ThemeTokens, CodeBecomesEightBitChannels)
{
    const QColor color = ColorValue{0x1C1E25, 1}.toColor();
    EXPECT_EQ(color.red(), 28);
    EXPECT_EQ(color.green(), 30);
    EXPECT_EQ(color.blue(), 37);
}

TEST(ThemeTokens, FontsAreInterAndJetBrainsMonoAtTheDesignedSizes)
{
    const ThemeTypeface typeface;
    struct Row
    {
        QFont font;
        int pixels;
        QFont::Weight weight;
        bool mono;
    };
    const std::vector<Row> rows = {
        {typeface.display(), 28, QFont::Medium, false},
        {typeface.title(), 20, QFont::DemiBold, false},
        {typeface.headline(), 17, QFont::DemiBold, false},
        {typeface.bodyLarge(), 15, QFont::Normal, false},
        {typeface.bodyLargeStrong(), 15, QFont::DemiBold, false},
        {typeface.body(), 13, QFont::Normal, false},
        {typeface.bodyStrong(), 13, QFont::Medium, false},
        {typeface.caption(), 12, QFont::Normal, false},
        {typeface.captionStrong(), 12, QFont::Medium, false},
        {typeface.micro(), 11, QFont::Medium, false},
        {typeface.mono(), 13, QFont::Normal, true},
        {typeface.monoSmall(), 12, QFont::Normal, true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.font.pixelSize(), row.pixels);
        EXPECT_EQ(row.font.weight(), row.weight);
        // The face is installed with the program's packages, so the font really resolves to it.
        EXPECT_EQ(QFontInfo(row.font).family(), row.mono ? u"JetBrains Mono"_s : u"Inter"_s);
    }
}

TEST(ThemeTokens, SpringsSettleExactlyAtTheirEndWithoutOvershootingNoticeably)
{
    for (const SpringEasing spring : {SpringEasing{0.18, 1.0}, SpringEasing{0.45, 0.95}}) {
        const QEasingCurve curve = spring.curve();
        EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
        double previous = 0;
        for (int step = 1; step <= 100; ++step) {
            const double value = curve.valueForProgress(step / 100.0);
            EXPECT_LE(value, 1.001);
            if (spring.dampingFraction >= 1.0) {
                EXPECT_GE(value, previous);
            }
            previous = value;
        }
        // Half-way through its run a spring is most of the way there.
        EXPECT_GT(curve.valueForProgress(0.5), 0.9);
    }
    const ThemeMotion motion;
    EXPECT_EQ(motion.quickDuration(), 270);
    EXPECT_EQ(motion.standardDuration(), 420);
    EXPECT_EQ(motion.gentleDuration(), 675);
    EXPECT_DOUBLE_EQ(motion.pressedScale(), 0.97);
}

} // namespace
} // namespace velmorix::design
