#include "local/rules/FolderMode.h"

#include "local/rules/OrganizationPolicy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using M = FolderMode;

TEST(FolderModeTest, ClampsToTheFreestAllowedModeNotFreerThanAsked)
{
    struct Case
    {
        std::set<FolderMode> allowed;
        FolderMode requested;
        FolderMode inForce;
    };
    const Case cases[] = {
        {{M::Ask, M::Sandbox}, M::Full, M::Sandbox},
        {{M::Ask, M::Sandbox}, M::Sandbox, M::Sandbox},
        {{M::Ask, M::Sandbox}, M::AutoEdit, M::Ask},
        {{M::Ask, M::Sandbox}, M::Plan, M::Plan},
        {{}, M::Full, M::Plan},
        {{M::Full}, M::Full, M::Full},
        {{M::Full}, M::Sandbox, M::Plan},
        {{M::Plan, M::Full}, M::Sandbox, M::Plan},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrganizationPolicy{c.allowed}.clampMode(c.requested), c.inForce);
    for (const FolderMode mode : allFolderModes)
        EXPECT_EQ(OrganizationPolicy::unrestricted().clampMode(mode), mode);
    EXPECT_EQ(OrganizationPolicy({M::Sandbox, M::Ask}), OrganizationPolicy({M::Ask, M::Sandbox}));
}

TEST(FolderModeTest, RawTextsAreExact)
{
    EXPECT_EQ(folderModeFromRaw(u"autoEdit"_s), M::AutoEdit);
    for (const QString &text : {u"AutoEdit"_s, u"auto_edit"_s, u" ask"_s, u""_s})
        EXPECT_FALSE(folderModeFromRaw(text)) << text.toStdString();
    EXPECT_EQ(networkAccessFromRaw(u"closed"_s), NetworkAccess::Closed);
    EXPECT_EQ(label(NetworkAccess::Closed), u"сеть закрыта"_s);
    EXPECT_FALSE(networkAccessFromRaw(u"Closed"_s));
    EXPECT_EQ(approvalSourceFromRaw(u"rule"_s), ApprovalSource::Rule);
}

} // namespace
} // namespace velmorix::local
