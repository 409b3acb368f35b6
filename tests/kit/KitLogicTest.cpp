#include "design/Theme.h"
#include "design/ThemePalette.h"
#include "design/ThemeTypeface.h"
#include "kit/KitText.h"
#include "kit/SearchItem.h"
#include "kit/SidebarMetrics.h"
#include "kit/SidebarPinnedStack.h"
#include "kit/ToneColors.h"
#include "tests/kit/KitHarness.h"

#include <QtGui/QFontMetricsF>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

TEST(SidebarMetrics, SharedLengths)
{
    const SidebarMetrics metrics;
    EXPECT_EQ(metrics.rowHeight(), 34);
    EXPECT_EQ(metrics.cornerRadius(), 9);
    EXPECT_EQ(metrics.columnInset(), 10);
    EXPECT_EQ(metrics.rowPadding(), 10);
    EXPECT_EQ(metrics.iconWidth(), 18);
    EXPECT_EQ(metrics.chevronWidth(), 10);
    EXPECT_EQ(metrics.nestedIndent(), 20);
    EXPECT_EQ(metrics.pinnedShare(), 0.5);
}

TEST(KitText, AvatarLetter)
{
    const struct
    {
        QString name;
        QString letter;
    } cases[] = {
        {u"  проект"_s, u"П"_s},
        {u"\tgit"_s, u"G"_s},
        {u""_s, u""_s},
        {u"   "_s, u""_s},
        {u" \t "_s, u""_s},
        {u"ßeta"_s, u"SS"_s},
        // A flag is two regional indicators: one cluster, kept whole.
        {u"🇷🇺 Россия"_s, u"🇷🇺"_s},
        // A family emoji joins several scalars.
        {u"👨‍👩‍👧 семья"_s, u"👨‍👩‍👧"_s},
        // An accent that follows its letter stays with it.
        {u"e\u0301clair"_s, u"E\u0301"_s},
        // Every space separator is trimmed, not only the plain space.
        {u"\u00A0проект"_s, u"П"_s},
        {u"\u2003\u00A0\tзаметки\u2003"_s, u"З"_s},
        {u"\u202F\u3000агент"_s, u"А"_s},
        {u"\u00A0\u2003\t"_s, u""_s},
        // Line breaks are not trimmed.
        {u"\nимя"_s, u"\n"_s},
        {u"\u2028имя"_s, u"\u2028"_s},
        // The Turkish dotless rule is not applied: the mapping ignores the locale.
        {u"istanbul"_s, u"I"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KitText::avatarLetter(c.name), c.letter) << c.name.toStdString();
    }
}

TEST(KitText, CountIsPlainDecimal)
{
    EXPECT_EQ(KitText::count(0), u"0"_s);
    EXPECT_EQ(KitText::count(12345), u"12345"_s);
    EXPECT_EQ(KitText::count(-7), u"-7"_s);
    EXPECT_EQ(KitText::count(1234567890123), u"1234567890123"_s);
}

TEST(KitText, FigureWidthHoldsTheWidestDigit)
{
    // Inter's figures are proportional: at 12 px a "1" is much narrower than a "0".
    const QFont caption = design::ThemeTypeface::system(12);
    const QFontMetricsF metrics(caption);
    ASSERT_LT(metrics.horizontalAdvance(u'1'), metrics.horizontalAdvance(u'0') - 1);
    const qreal cell = KitText::figureWidth(caption);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        EXPECT_GE(cell, metrics.horizontalAdvance(QChar(digit))) << char(digit);
    }
}

TEST(SidebarPinnedStack, SharesTheBudget)
{
    const qreal inf = std::numeric_limits<qreal>::infinity();
    const struct
    {
        const char *name;
        QList<qreal> natural;
        qreal limit;
        qreal inset;
        std::optional<qreal> proposed;
        QList<qreal> heights;
        qreal stack;
    } cases[] = {
        {"short ones whole, long ones equal", {50, 400, 200}, 300, 12, 500, {50, 119, 119}, 300},
        {"everything fits", {50, 400, 200}, 1000, 12, std::nullopt, {50, 400, 200}, 662},
        {"no limit at all", {500, 900}, inf, 12, std::nullopt, {500, 900}, 1412},
        {"limit below the inset", {50, 60}, 10, 12, std::nullopt, {0, 0}, 0},
        {"no children", {}, 300, 12, std::nullopt, {}, 0},
        {"two equal halves", {300, 300}, 212, 12, std::nullopt, {100, 100}, 212},
        {"proposal below the limit", {100, 100}, 400, 0, 120, {60, 60}, 120},
        {"negative natural height counts as none", {-20, 80}, 50, 0, std::nullopt, {0, 50}, 50},
        {"equal heights: the upper one first",
         {100, 100, 10},
         100,
         0,
         std::nullopt,
         {45, 45, 10},
         100},
        {"zero limit", {40}, 0, 12, std::nullopt, {0}, 0},
    };
    for (const auto &c : cases) {
        const QList<qreal> heights =
            SidebarPinnedStack::heights(c.natural, c.limit, c.inset, c.proposed);
        EXPECT_EQ(heights, c.heights) << c.name;
        EXPECT_EQ(SidebarPinnedStack::stackHeight(heights, c.inset), c.stack) << c.name;
    }
}

TEST(SearchItem, EqualOnlyWhenEveryFieldIs)
{
    const QDateTime monday(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
    const SearchItem item{u"a1"_s, u"Отчёт"_s, u"за март"_s, monday};
    EXPECT_EQ(item, (SearchItem{u"a1"_s, u"Отчёт"_s, u"за март"_s, monday}));
    EXPECT_NE(item, (SearchItem{u"a1"_s, u"Отчёт"_s, u"за март"_s, monday.addSecs(1)}));
    EXPECT_NE(item, (SearchItem{u"a1"_s, u"Отчёт"_s, u"за март"_s, std::nullopt}));
    EXPECT_NE(item, (SearchItem{u"a1"_s, u"Отчёт"_s, u"за апрель"_s, monday}));
    EXPECT_EQ((SearchItem{u"b"_s, u"t"_s, u"d"_s, std::nullopt}),
              (SearchItem{u"b"_s, u"t"_s, u"d"_s, std::nullopt}));
}

TEST(ToneColors, ThreeSeparateMappings)
{
    KitHarness harness;
    const design::Theme theme(harness.appearance);
    const design::ThemePalette &p = *theme.palette();
    const auto faint = [](QColor color) {
        color.setAlphaF(color.alphaF() * 0.14f);
        return color;
    };
    const struct
    {
        Tone tone;
        QColor text;
        QColor fill;
        QColor dot;
    } cases[] = {
        {Tone::neutral, p.textSecondary(), p.selectedOverlay(), p.textTertiary()},
        {Tone::accent, p.accent(), p.accentTint(), p.accent()},
        {Tone::success, p.success(), faint(p.success()), p.success()},
        {Tone::warning, p.warning(), faint(p.warning()), p.warning()},
        {Tone::danger, p.dangerText(), faint(p.danger()), p.dangerText()},
    };
    for (const auto &c : cases) {
        const std::string name = Tones::name(c.tone).toStdString();
        EXPECT_EQ(ToneColors::badgeText(c.tone, p), c.text) << name;
        EXPECT_EQ(ToneColors::badgeFill(c.tone, p), c.fill) << name;
        EXPECT_EQ(ToneColors::dot(c.tone, p), c.dot) << name;
        EXPECT_EQ(Tones::fromName(Tones::name(c.tone)), c.tone);
    }
    EXPECT_EQ(Tones::fromName(u"Danger"), std::nullopt);
}

TEST(ToneColors, FollowsTheAppearanceAndRefusesUnknownTones)
{
    KitHarness harness;
    harness.setLook(u"light"_s);
    const design::Theme theme(harness.appearance);
    ToneColors colors;
    colors.setPalette(theme.palette());
    colors.setToneName(u"danger"_s);
    const QColor light = colors.dot();
    QSignalSpy changed(&colors, &ToneColors::colorsChanged);
    harness.setLook(u"dark"_s);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(colors.dot(), theme.palette()->dangerText());
    EXPECT_NE(colors.dot(), light);

    const WarningRecorder warnings;
    colors.setToneName(u"loud"_s);
    EXPECT_EQ(colors.toneName(), u"danger"_s);
    EXPECT_EQ(warnings.messages().size(), 1);
}

} // namespace
} // namespace velmorix::kit
