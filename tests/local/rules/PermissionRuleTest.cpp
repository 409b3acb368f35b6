#include "local/rules/PermissionRule.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

std::optional<PermissionRule> ruleFrom(const char *subject)
{
    const QByteArray text =
        R"({"createdAt":1.5,"effect":"allow","id":"R1","subject":)" + QByteArray(subject) + "}";
    return PermissionRule::fromJSON(JSONValue::parseData(text));
}

TEST(PermissionRuleTest, WritesSortedKeysAndReadsItBack)
{
    const PermissionRule rule{u"R1"_s, PermissionRule::Effect::Allow,
                              PermissionRule::Command{{u"git"_s, u"status"_s}}, 1.5};
    EXPECT_EQ(
        rule.toJSON().encode(),
        R"({"createdAt":1.5,"effect":"allow","id":"R1","subject":{"command":{"prefix":["git","status"]}}})");
    EXPECT_EQ(PermissionRule::fromJSON(rule.toJSON()), rule);

    const PermissionRule remembered{u"R2"_s, PermissionRule::Effect::Allow,
                                    PermissionRule::Command{{u"make"_s}, true}, 2};
    EXPECT_EQ(PermissionRule::fromJSON(remembered.toJSON()), remembered);
}

TEST(PermissionRuleTest, SubjectsNeedExactlyOneKnownMember)
{
    const std::pair<const char *, bool> cases[] = {
        {R"({"read":{"path":"a"}})", true},
        {R"({"read":{"path":"a"},"note":1})", true},
        {R"({"read":{"path":"a"},"write":{"path":"a"}})", false},
        {R"({})", false},
        {R"({"command":{}})", false},
        {R"({"command":{"prefix":["a",1]}})", false},
        {R"({"command":{"prefix":["a"],"exact":"yes"}})", false},
        {R"({"write":{"path":3}})", false},
    };
    for (const auto &[subject, decodes] : cases)
        EXPECT_EQ(ruleFrom(subject).has_value(), decodes) << subject;
    EXPECT_FALSE(PermissionRule::fromJSON(JSONValue::parseData(
        R"({"createdAt":1,"effect":"maybe","id":"R","subject":{"read":{"path":"a"}}})")));
    EXPECT_FALSE(PermissionRule::fromJSON(
        JSONValue::parseData(R"({"effect":"deny","id":"R","subject":{"read":{"path":"a"}}})")));
}

TEST(PermissionRuleTest, RulesDifferingOnlyInTheirTimeDiffer)
{
    const PermissionRule a{u"R"_s, PermissionRule::Effect::Deny, PermissionRule::Read{u"x"_s}, 1};
    PermissionRule b = a;
    b.createdAt = 1.001;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace velmorix::local
