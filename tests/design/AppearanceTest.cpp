#include "design/Appearance.h"

#include "design/AppearanceChoice.h"
#include "design/SidebarLook.h"
#include "tests/support/FakeDesktopAppearance.h"
#include "tests/support/QmlHarness.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

QString freshSuite()
{
    static int count = 0;
    return u"velmorix.test.appearance.%1"_s.arg(++count);
}

TEST(AppearanceChoice, StoredValueIsExactlyOneOfTheFourRawValues)
{
    struct Case
    {
        std::optional<QVariant> stored;
        AppearanceChoice expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, AppearanceChoice::system},
        {QVariant(u"system"_s), AppearanceChoice::system},
        {QVariant(u"light"_s), AppearanceChoice::light},
        {QVariant(u"dark"_s), AppearanceChoice::dark},
        {QVariant(u"glass"_s), AppearanceChoice::glass},
        {QVariant(QString()), AppearanceChoice::system},
        {QVariant(u"Glass"_s), AppearanceChoice::system},
        {QVariant(u"GLASS"_s), AppearanceChoice::system},
        {QVariant(u"glass "_s), AppearanceChoice::system},
        {QVariant(u" dark"_s), AppearanceChoice::system},
        {QVariant(u"светлая"_s), AppearanceChoice::system},
        {QVariant(3), AppearanceChoice::system},
    };
    for (const Case &c : cases) {
        QSettings settings(u"Velmorix"_s, freshSuite());
        if (c.stored)
            settings.setValue(u"appearance.theme"_s, *c.stored);
        settings.sync();
        // Read back from the file, as the next start of the program would.
        const QSettings reread(u"Velmorix"_s, settings.applicationName());
        const std::string label = c.stored ? c.stored->toString().toStdString() : "(missing)";
        EXPECT_EQ(AppearanceChoices::stored(reread), c.expected) << label;
        EXPECT_EQ(AppearanceChoices::storedIsGlass(reread), c.expected == AppearanceChoice::glass)
            << label;
    }
}

TEST(AppearanceChoice, NamesTitlesAndImposedAppearance)
{
    struct Row
    {
        AppearanceChoice choice;
        QString raw;
        QString title;
        std::optional<bool> dark;
    };
    const std::vector<Row> rows = {
        {AppearanceChoice::system, u"system"_s, u"Системная"_s, std::nullopt},
        {AppearanceChoice::light, u"light"_s, u"Светлая"_s, false},
        {AppearanceChoice::dark, u"dark"_s, u"Тёмная"_s, true},
        {AppearanceChoice::glass, u"glass"_s, u"Стекло"_s, true},
    };
    ASSERT_EQ(AppearanceChoices::allCases().size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(AppearanceChoices::allCases()[qsizetype(i)], row.choice);
        EXPECT_EQ(AppearanceChoices::rawValue(row.choice), row.raw);
        EXPECT_EQ(AppearanceChoices::title(row.choice), row.title);
        EXPECT_EQ(AppearanceChoices::imposesDark(row.choice), row.dark);
    }
}

TEST(Appearance, FollowsTheDesktopOnlyForTheSystemChoice)
{
    FakeDesktopAppearance desktop;
    Appearance appearance(freshSuite(), &desktop, false);
    QSignalSpy changes(&appearance, &Appearance::lookChanged);
    EXPECT_FALSE(appearance.isDark());

    desktop.set(true, false);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changes.size(), 1);

    appearance.setChoice(AppearanceChoice::light);
    EXPECT_FALSE(appearance.isDark());
    desktop.set(true, true);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_TRUE(appearance.reduceMotion());

    appearance.setChoice(AppearanceChoice::glass);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(appearance.isGlass());
}

TEST(Appearance, LightWhenNothingAnswers)
{
    Appearance appearance(freshSuite(), nullptr, false);
    EXPECT_EQ(appearance.choice(), AppearanceChoice::system);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_FALSE(appearance.isGlass());
    EXPECT_FALSE(appearance.reduceMotion());
}

TEST(Appearance, ChoiceIsStoredAndReadBackByTheNextStart)
{
    const QString suite = freshSuite();
    {
        Appearance appearance(suite, nullptr, false);
        appearance.setChoiceText(u"glass"_s);
    }
    EXPECT_EQ(QSettings(u"Velmorix"_s, suite).value(u"appearance.theme"_s).toString(), u"glass"_s);
    const Appearance next(suite, nullptr, false);
    EXPECT_EQ(next.choice(), AppearanceChoice::glass);
    EXPECT_EQ(next.choiceText(), u"glass"_s);
}

TEST(Appearance, RefusesATextThatIsNotAChoice)
{
    const QString suite = freshSuite();
    Appearance appearance(suite, nullptr, false);
    appearance.setChoice(AppearanceChoice::dark);
    const WarningRecorder warnings;
    appearance.setChoiceText(u"Dark"_s);
    EXPECT_EQ(appearance.choice(), AppearanceChoice::dark);
    EXPECT_EQ(warnings.messages().size(), 1);
    EXPECT_EQ(QSettings(u"Velmorix"_s, suite).value(u"appearance.theme"_s).toString(), u"dark"_s);
}

TEST(SidebarLook, TwoLooksAndTheWebLookForTheWholeRun)
{
    ASSERT_EQ(SidebarLooks::allCases(), QList<SidebarLook>({SidebarLook::web, SidebarLook::glass}));
    EXPECT_EQ(SidebarLooks::rawValue(SidebarLook::web), u"web"_s);
    EXPECT_EQ(SidebarLooks::rawValue(SidebarLook::glass), u"glass"_s);
    EXPECT_EQ(SidebarLooks::fromRawValue(u"glass"), SidebarLook::glass);
    EXPECT_EQ(SidebarLooks::fromRawValue(u"Web"), std::nullopt);
    static_assert(SidebarLooks::current == SidebarLook::web);

    // The glass appearance leaves the sidebar's look alone.
    QmlHarness harness;
    harness.setLook(u"glass"_s);
    auto object = harness.create(R"(
        import QtQml
        import Velmorix.Design
        QtObject { property string look: Appearance.sidebarLook })");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("look").toString(), u"web"_s);
}

} // namespace
} // namespace velmorix::design
