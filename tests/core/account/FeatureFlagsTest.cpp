#include "core/account/FeatureFlags.h"

#include "tests/core/net/ReplyBody.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

TEST(FeatureFlagsTest, ReadsOnlyWellFormedEnabledFlags)
{
    struct Case
    {
        const char *name;
        const char *body;
        QSet<QString> expected;
    };
    const Case cases[] = {
        {"mixed elements",
         R"({"features": [{"name": "user-skills", "enabled": true},
                          {"name": "user-skills", "enabled": true},
                          {"name": "knowledge-base-rich-upload", "enabled": false},
                          {"name": "  ", "enabled": true},
                          {"name": "counted", "enabled": 1},
                          {"name": "quoted", "enabled": "true"},
                          {"name": 5, "enabled": true},
                          {"enabled": true},
                          {"name": "missing-enabled"},
                          "plain-string",
                          null]})",
         {u"user-skills"_s}},
        {"names kept as sent",
         R"({"features": [{"name": " Beta ", "enabled": true}, {"name": "beta", "enabled": true}]})",
         {u" Beta "_s, u"beta"_s}},
        {"features an object", R"({"features": {"name": "a", "enabled": true}})", {}},
        {"no features", R"({"toggles": [{"name": "a", "enabled": true}]})", {}},
        {"bare array", R"([{"name": "a", "enabled": true}])", {}},
        {"empty body", "", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FeatureFlags::fromJSON(replyBody(c.body)).enabled, c.expected) << c.name;
    }
}

TEST(FeatureFlagsTest, IsEnabledMatchesExactly)
{
    const FeatureFlags flags{.enabled = {u"user-skills"_s}};
    EXPECT_TRUE(flags.isEnabled(u"user-skills"_s));
    EXPECT_FALSE(flags.isEnabled(u"User-Skills"_s));
    EXPECT_FALSE(flags.isEnabled(u"user-skills "_s));
    EXPECT_FALSE(flags.isEnabled(u"knowledge-base-rich-upload"_s));
}

} // namespace
} // namespace velmorix
