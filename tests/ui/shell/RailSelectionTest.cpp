#include "ui/shell/ShellRules.h"
#include "ui/shell/SidebarSelection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

struct RailCase
{
    const char *name;
    QString kind;
    QString id;
    QStringList sections;
    // "chats", a section's id, or empty for no button.
    QString expected;
};

class RailSelection : public ::testing::TestWithParam<RailCase>
{};

TEST_P(RailSelection, SelectsAtMostTheOneButtonOfThePlace)
{
    const RailCase &c = GetParam();
    EXPECT_EQ(ShellRules::railItem(c.kind, c.id, c.sections), c.expected);
}

const QStringList sections{u"agents"_s, u"projects"_s};

INSTANTIATE_TEST_SUITE_P(
    Selections, RailSelection,
    ::testing::Values(RailCase{"None", {}, {}, sections, u"chats"_s},
                      RailCase{"Chat", u"chat"_s, u"c1"_s, sections, u"chats"_s},
                      RailCase{"Agent", u"agent"_s, u"projects"_s, sections, u"chats"_s},
                      RailCase{"Device", u"device"_s, u"d1"_s, sections, u"chats"_s},
                      RailCase{"Section", u"section"_s, u"projects"_s, sections, u"projects"_s},
                      RailCase{"SectionNotListed", u"section"_s, u"knowledge"_s, sections, {}},
                      RailCase{"OtherCase", u"section"_s, u"Projects"_s, sections, {}},
                      RailCase{"NoSections", u"section"_s, u"projects"_s, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SidebarSelection, EqualOnlyInKindAndIdentifier)
{
    const auto chat = SidebarSelection::fromRaw(u"chat"_s, u"x"_s);
    EXPECT_EQ(chat, SidebarSelection::fromRaw(u"chat"_s, u"x"_s));
    EXPECT_NE(chat, SidebarSelection::fromRaw(u"device"_s, u"x"_s));
    EXPECT_NE(chat, SidebarSelection::fromRaw(u"chat"_s, u"y"_s));
    EXPECT_EQ(SidebarSelection::fromRaw({}, u"x"_s), std::nullopt);
    EXPECT_EQ(SidebarSelection::fromRaw(u"Chat"_s, u"x"_s), std::nullopt);
}

} // namespace
} // namespace velmorix::ui
