#include "ui/shell/AppSection.h"

#include "core/account/FeatureAccess.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

FeatureAccess decided(std::initializer_list<std::pair<QString, bool>> decisions)
{
    FeatureAccess access;
    for (const auto &[key, effective] : decisions)
        access.features.insert(key, {true, true, effective, std::nullopt});
    return access;
}

QStringList ids(const std::vector<AppSection> &sections)
{
    QStringList list;
    for (const AppSection &section : sections)
        list.append(section.id);
    return list;
}

TEST(AppSectionTest, FeatureDecisionsHideTheAgentsAndTheTranscriber)
{
    const QStringList all{u"agents"_s, u"projects"_s, u"transcriber"_s, u"knowledge"_s,
                          u"customization"_s};
    const QStringList noAgents{u"projects"_s, u"transcriber"_s, u"knowledge"_s, u"customization"_s};
    FeatureAccess platformOnly;
    // The platform and the organisation agree, yet the decision in force refuses.
    platformOnly.features.insert(u"transcriber"_s, {true, true, false, std::nullopt});
    struct Case
    {
        const char *name;
        FeatureAccess access;
        QStringList ids;
    };
    const Case cases[] = {
        {"no decisions", FeatureAccess{}, all},
        {"other features only", decided({{u"desktop_files"_s, false}}), all},
        {"agents refused", decided({{u"agents"_s, false}}), noAgents},
        {"agents refused, the older key allows",
         decided({{u"agents"_s, false}, {u"dravelkin"_s, true}}), noAgents},
        {"agents allowed, the older key refuses",
         decided({{u"agents"_s, true}, {u"dravelkin"_s, false}}), all},
        {"only the older key, refusing", decided({{u"dravelkin"_s, false}}), noAgents},
        {"only the older key, allowing", decided({{u"dravelkin"_s, true}}), all},
        {"transcriber refused",
         platformOnly,
         {u"agents"_s, u"projects"_s, u"knowledge"_s, u"customization"_s}},
        // The other sections take no decision into account.
        {"other sections' keys", decided({{u"projects"_s, false}, {u"knowledge"_s, false}}), all},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(AppSection::visible(c.access, std::nullopt, AppSection::enabledIDs())), c.ids)
            << c.name;
}

TEST(AppSectionTest, TheControlPanelIsForAdministratorsWhenEnabled)
{
    QSet<QString> withPanel = AppSection::enabledIDs();
    withPanel.insert(u"control-panel"_s);
    struct Case
    {
        const char *name;
        std::optional<QString> role;
        QSet<QString> enabled;
        bool shown;
    };
    const Case cases[] = {
        {"super admin", u"super_admin"_s, withPanel, true},
        {"master admin", u"master_admin"_s, withPanel, true},
        {"other letter case", u"Super_Admin"_s, withPanel, false},
        {"padded", u" super_admin"_s, withPanel, false},
        {"member", u"member"_s, withPanel, false},
        {"no user", std::nullopt, withPanel, false},
        // The program's own set never enables it.
        {"default set", u"super_admin"_s, AppSection::enabledIDs(), false},
    };
    for (const Case &c : cases) {
        const std::vector<AppSection> visible = AppSection::visible({}, c.role, c.enabled);
        EXPECT_EQ(ids(visible).contains(u"control-panel"_s), c.shown) << c.name;
        // It is listed last, after the sections that stay.
        if (c.shown) {
            EXPECT_EQ(visible.back(), AppSection::controlPanel()) << c.name;
        }
    }
}

TEST(AppSectionTest, OnlyEnabledSectionsAreListedInTheRailsOrder)
{
    const QSet<QString> some{u"knowledge"_s, u"agents"_s, u"unknown"_s};
    EXPECT_EQ(ids(AppSection::visible({}, std::nullopt, some)),
              (QStringList{u"agents"_s, u"knowledge"_s}));
    EXPECT_TRUE(AppSection::visible({}, u"super_admin"_s, {}).empty());
}

TEST(AppSectionTest, LookupIsByTheExactId)
{
    const std::vector<AppSection> visible =
        AppSection::visible({}, std::nullopt, AppSection::enabledIDs());
    EXPECT_EQ(AppSection::find(visible, u"customization"_s), AppSection::customization());
    EXPECT_EQ(AppSection::find(visible, u"Agents"_s), std::nullopt);
    EXPECT_EQ(AppSection::find(visible, u"agents "_s), std::nullopt);
    // Defined, but not among the given sections.
    EXPECT_EQ(AppSection::find(visible, u"control-panel"_s), std::nullopt);
}

} // namespace
} // namespace velmorix::ui
