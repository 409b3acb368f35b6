#include "ui/shell/SectionRegistry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using Screen = SectionRegistry::Screen;
using Sidebar = SectionRegistry::Sidebar;

struct HostCase
{
    const char *name;
    QString id;
    bool registered;
    bool hasModel;
    Screen screen;
    Sidebar sidebar;
    bool offered;
};

class SectionHosts : public ::testing::TestWithParam<HostCase>
{};

TEST_P(SectionHosts, ShowTheSectionItsLoaderOrTheEmptyState)
{
    const HostCase &c = GetParam();
    SectionRegistry registry;
    QObject model;
    if (c.registered) {
        ASSERT_TRUE(registry.registerSection(u"agents"_s, QUrl(u"qrc:/agents/Screen.qml"_s),
                                             QUrl(u"qrc:/agents/Sidebar.qml"_s)));
        if (c.hasModel)
            registry.setModel(u"agents"_s, &model);
    }
    EXPECT_EQ(registry.screen(c.id), c.screen);
    EXPECT_EQ(registry.sidebar(c.id), c.sidebar);
    EXPECT_EQ(registry.availableIDs().contains(c.id), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, SectionHosts,
    ::testing::Values(
        // A section whose part has not come is not offered: it would load forever.
        HostCase{"NotRegistered", u"agents"_s, false, false, Screen::Empty, Sidebar::Nothing,
                 false},
        HostCase{"NoModelYet", u"agents"_s, true, false, Screen::Loading, Sidebar::Nothing, true},
        HostCase{"WithModel", u"agents"_s, true, true, Screen::SectionScreen,
                 Sidebar::SectionSidebar, true},
        HostCase{"OtherCase", u"Agents"_s, true, true, Screen::Empty, Sidebar::Nothing, false},
        HostCase{"UnknownId", u"control-panel"_s, true, true, Screen::Empty, Sidebar::Nothing,
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SectionRegistry, OffersSectionsInTheRailsOrderWhateverTheOrderTheyCameIn)
{
    SectionRegistry registry;
    for (const auto *id : {u"knowledge", u"agents", u"projects"})
        EXPECT_TRUE(registry.registerSection(QString::fromUtf16(id), QUrl(u"qrc:/s.qml"_s), {}));
    EXPECT_EQ(registry.availableIDs(), (QStringList{u"agents"_s, u"projects"_s, u"knowledge"_s}));
    EXPECT_EQ(registry.availableSections().front(),
              (AppSection{u"agents"_s, u"Агенты"_s, u"person.2"_s}));
    // Only the program's own sections, each once.
    EXPECT_FALSE(registry.registerSection(u"agents"_s, QUrl(u"qrc:/other.qml"_s), {}));
    EXPECT_FALSE(registry.registerSection(u"search"_s, QUrl(u"qrc:/s.qml"_s), {}));
}

TEST(SectionRegistry, ExactlyTheFiveSectionsHaveASidebar)
{
    for (const auto *id : {u"agents", u"projects", u"transcriber", u"knowledge", u"customization"})
        EXPECT_TRUE(SectionRegistry::hasSidebar(QString::fromUtf16(id)));
    for (const auto *id : {u"", u"Agents", u"control-panel", u"chats"})
        EXPECT_FALSE(SectionRegistry::hasSidebar(QString::fromUtf16(id)));
}

TEST(SectionRegistry, AModelThatGoesAwayLeavesTheLoader)
{
    SectionRegistry registry;
    registry.registerSection(u"projects"_s, QUrl(u"qrc:/s.qml"_s), QUrl(u"qrc:/b.qml"_s));
    auto model = std::make_unique<QObject>();
    registry.setModel(u"projects"_s, model.get());
    EXPECT_EQ(registry.screen(u"projects"_s), Screen::SectionScreen);
    model.reset();
    EXPECT_EQ(registry.screen(u"projects"_s), Screen::Loading);
    EXPECT_EQ(registry.model(u"projects"_s), nullptr);
}

} // namespace
} // namespace velmorix::ui
