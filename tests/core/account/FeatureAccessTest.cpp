#include "core/account/FeatureAccess.h"

#include "tests/core/net/ReplyBody.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

using Decision = FeatureAccess::Decision;

TEST(FeatureAccessTest, ReadsDecisions)
{
    struct Case
    {
        const char *body;
        std::optional<Decision> expected;
    };
    const Case cases[] = {
        {R"({"platform": true, "company": false, "effective": false, "code": "company_off"})",
         Decision{true, false, false, u"company_off"_s}},
        {R"({"effective": false})", Decision{false, false, false, std::nullopt}},
        {R"({"effective": true})", Decision{true, true, true, std::nullopt}},
        {R"({"effective": true, "platform": "false", "company": 0})",
         Decision{true, true, true, std::nullopt}},
        {R"({"effective": true, "code": " \n"})", Decision{true, true, true, std::nullopt}},
        {R"({"effective": true, "code": 7})", Decision{true, true, true, std::nullopt}},
        {R"({"effective": true, "code": " on "})", Decision{true, true, true, u" on "_s}},
        {R"({"effective": "true"})", std::nullopt},
        {R"({"effective": 1})", std::nullopt},
        {R"({"platform": true, "company": true})", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Decision::fromJSON(replyBody(c.body)), c.expected) << c.body;
    }
}

struct AccessCase
{
    const char *name;
    const char *body;
    FeatureAccess expected;
};

TEST(FeatureAccessTest, ReadsRepliesLeniently)
{
    const AccessCase cases[] = {
        {"full reply",
         R"({"organization_id": "org-1",
             "features": {"plugins": {"platform": true, "company": false, "effective": false,
                                      "code": "company_disabled"},
                          "desktop_files": {"effective": true}},
             "permissions": {"agents.create": {"effective": true}}})",
         FeatureAccess{
             .organizationID = u"org-1"_s,
             .features = {{u"plugins"_s, Decision{true, false, false, u"company_disabled"_s}},
                          {u"desktop_files"_s, Decision{true, true, true, std::nullopt}}},
             .permissions = {{u"agents.create"_s, Decision{true, true, true, std::nullopt}}},
         }},
        {"members that form no decision are left out",
         R"({"features": {"a": {"effective": "true"}, "b": true, "c": {"effective": false},
                          "d": null}})",
         FeatureAccess{.features = {{u"c"_s, Decision{false, false, false, std::nullopt}}}}},
        {"features an array",
         R"({"features": [{"effective": true}],
             "permissions": {"agents.create": {"effective": true}}})",
         FeatureAccess{.permissions = {{u"agents.create"_s, Decision{true, true, true, {}}}}}},
        {"blank organisation", R"({"organization_id": "  "})", FeatureAccess{}},
        {"numeric organisation", R"({"organization_id": 42})", FeatureAccess{}},
        {"organisation kept as sent", R"({"organization_id": " org "})",
         FeatureAccess{.organizationID = u" org "_s}},
        {"empty body", "", FeatureAccess{}},
        {"array", R"([{"features": {"a": {"effective": true}}}])", FeatureAccess{}},
        {"bare text", R"("denied")", FeatureAccess{}},
    };
    for (const AccessCase &c : cases) {
        EXPECT_EQ(FeatureAccess::fromJSON(replyBody(c.body)), c.expected) << c.name;
    }
}

// The decisions the sections act on: only the effective flag of an exact code counts, and a
// code the server did not decide on is refused.
TEST(FeatureAccessTest, ChecksReadTheEffectiveDecisionAlone)
{
    const FeatureAccess access = FeatureAccess::fromJSON(replyBody(R"({
        "features": {
            "desktop_files": {"platform": false, "company": false, "effective": true},
            "desktop_screen": {"platform": true, "company": true, "effective": false},
            "plugins": {"effective": true}
        },
        "permissions": {
            "agents.create": {"effective": true},
            "agents.delete": {"platform": true, "effective": false}
        }
    })"));

    struct Case
    {
        QString code;
        bool feature;
        bool permission;
    };
    const Case cases[] = {
        {u"desktop_files"_s, true, false},  {u"desktop_screen"_s, false, false},
        {u"plugins"_s, true, false},        {u"agents.create"_s, false, true},
        {u"agents.delete"_s, false, false}, {u"Desktop_Files"_s, false, false},
        {u" plugins"_s, false, false},      {u"knowledge"_s, false, false},
        {QString(), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(access.allowsFeature(c.code), c.feature) << c.code.toStdString();
        EXPECT_EQ(access.allowsPermission(c.code), c.permission) << c.code.toStdString();
    }
}

TEST(FeatureAccessTest, EmptyAccessRefusesEverything)
{
    const FeatureAccess access = FeatureAccess::fromJSON(JSONValue());
    EXPECT_FALSE(access.allowsFeature(u"desktop_files"_s));
    EXPECT_FALSE(access.allowsPermission(u"agents.create"_s));
}

TEST(FeatureAccessTest, MapsCompareAsSets)
{
    FeatureAccess first;
    first.features.insert(u"a"_s, Decision{true, true, true, {}});
    first.features.insert(u"b"_s, Decision{false, false, false, {}});
    FeatureAccess second;
    second.features.insert(u"b"_s, Decision{false, false, false, {}});
    second.features.insert(u"a"_s, Decision{true, true, true, {}});
    EXPECT_EQ(first, second);

    second.features.insert(u"b"_s, Decision{false, false, false, u"x"_s});
    EXPECT_NE(first, second);
}

} // namespace
} // namespace velmorix
