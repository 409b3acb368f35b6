#include "core/account/SessionUser.h"

#include "core/account/MaskingSettings.h"
#include "tests/core/net/ReplyBody.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

SessionUser bareUser(QString id)
{
    return SessionUser{.id = std::move(id)};
}

struct UserCase
{
    const char *name;
    const char *body;
    std::optional<SessionUser> expected;
};

TEST(SessionUserTest, ReadsRepliesLeniently)
{
    const UserCase cases[] = {
        {"every member",
         R"({"id": "u-1", "email": "Anna@Example.COM", "name": "Анна Петрова",
             "role": "super_admin", "profile_image_url": "https://cdn.example/a.png",
             "is_admin": true, "credits_remaining": 12.5,
             "organization": {"id": "org-1", "name": "ООО Ромашка", "display_name": "Ромашка",
                              "credits_remaining": 1000, "is_demo": true, "is_blocked": true},
             "chat_masking_enabled": true, "masking_required": true,
             "can_disable_masking": true})",
         SessionUser{
             .id = u"u-1"_s,
             .email = u"Anna@Example.COM"_s,
             .name = u"Анна Петрова"_s,
             .role = u"super_admin"_s,
             .profileImageURL = u"https://cdn.example/a.png"_s,
             .isAdmin = true,
             .organization = SessionUser::Organization(u"org-1"_s, u"ООО Ромашка"_s, u"Ромашка"_s,
                                                       1000.0, true, true),
             .creditsRemaining = 12.5,
             .chatMaskingEnabled = true,
             .maskingRequired = true,
             .canDisableMasking = true,
         }},
        {"only an id", R"({"id": "u-1"})", bareUser(u"u-1"_s)},
        {"id kept as sent", R"({"id": " u-1 "})", bareUser(u" u-1 "_s)},
        {"every member of another type",
         R"({"id": "u-1", "email": 42, "name": true, "role": null, "profile_image_url": 5,
             "is_admin": "true", "organization": "org-1", "credits_remaining": "12",
             "chat_masking_enabled": 1, "masking_required": "yes",
             "organization_masking_required": 1, "can_disable_masking": [true]})",
         bareUser(u"u-1"_s)},
        {"blank id", R"({"id": "  \n"})", std::nullopt},
        {"numeric id", R"({"id": 17, "email": "a@b.c"})", std::nullopt},
        {"no id", R"({"email": "a@b.c"})", std::nullopt},
        {"empty body", "", std::nullopt},
        {"array", R"([{"id": "u-1"}])", std::nullopt},
        {"bare string", R"("u-1")", std::nullopt},
    };
    for (const UserCase &c : cases) {
        EXPECT_EQ(SessionUser::fromJSON(replyBody(c.body)), c.expected) << c.name;
    }
}

TEST(SessionUserTest, PictureAddressMustHaveText)
{
    const auto read = [](const char *body) {
        return SessionUser::fromJSON(replyBody(body)).value().profileImageURL;
    };
    EXPECT_EQ(read(R"({"id": "u", "profile_image_url": ""})"), std::nullopt);
    EXPECT_EQ(read(R"({"id": "u", "profile_image_url": " \t"})"), std::nullopt);
    EXPECT_EQ(read(R"({"id": "u", "profile_image_url": " https://a/b "})"), u" https://a/b "_s);
}

TEST(SessionUserTest, CreditsOnlyFromNumbers)
{
    const auto read = [](const char *body) {
        return SessionUser::fromJSON(replyBody(body)).value().creditsRemaining;
    };
    EXPECT_EQ(read(R"({"id": "u", "credits_remaining": 0})"), 0.0);
    EXPECT_EQ(read(R"({"id": "u", "credits_remaining": -3.25})"), -3.25);
    EXPECT_EQ(read(R"({"id": "u", "credits_remaining": null})"), std::nullopt);
    EXPECT_EQ(read(R"({"id": "u", "credits_remaining": "5"})"), std::nullopt);
}

TEST(SessionUserTest, MaskingRequiredFallsBackOnlyWithoutABoolean)
{
    struct Case
    {
        const char *members;
        bool expected;
    };
    const Case cases[] = {
        {R"("masking_required": false, "organization_masking_required": true)", false},
        {R"("masking_required": true, "organization_masking_required": false)", true},
        {R"("masking_required": "false", "organization_masking_required": true)", true},
        {R"("masking_required": null, "organization_masking_required": true)", true},
        {R"("organization_masking_required": true)", true},
        {R"("organization_masking_required": "true")", false},
        {R"("other": 1)", false},
    };
    for (const Case &c : cases) {
        const QByteArray body = R"({"id": "u", )" + QByteArray(c.members) + "}";
        EXPECT_EQ(SessionUser::fromJSON(JSONValue::parseData(body)).value().maskingRequired,
                  c.expected)
            << c.members;
    }
}

struct OrganizationCase
{
    const char *name;
    const char *body;
    std::optional<SessionUser::Organization> expected;
};

TEST(SessionUserTest, ReadsOrganizations)
{
    using Organization = SessionUser::Organization;
    const OrganizationCase cases[] = {
        {"text id", R"({"id": "org-1", "name": "Ромашка"})",
         Organization(u"org-1"_s, u"Ромашка"_s)},
        {"integral id", R"({"id": 17})", Organization(u"17"_s, {})},
        {"negative id", R"({"id": -7, "name": "A"})", Organization(u"-7"_s, u"A"_s)},
        {"zero id", R"({"id": 0.0})", Organization(u"0"_s, {})},
        {"largest exact id", R"({"id": 9007199254740991})",
         Organization(u"9007199254740991"_s, {})},
        {"id beyond exact integers", R"({"id": 9007199254740992})", std::nullopt},
        {"fractional id", R"({"id": 17.5})", std::nullopt},
        {"blank id", R"({"id": " "})", std::nullopt},
        {"boolean id", R"({"id": true})", std::nullopt},
        {"no id", R"({"name": "Ромашка"})", std::nullopt},
        {"blank display name", R"({"id": "o", "name": "Ромашка", "display_name": "  "})",
         Organization(u"o"_s, u"Ромашка"_s, u"Ромашка"_s)},
        {"display name of another type", R"({"id": "o", "name": "Р", "display_name": 3})",
         Organization(u"o"_s, u"Р"_s, u"Р"_s)},
        {"display name kept as sent", R"({"id": "o", "name": "Р", "display_name": " Ромашка "})",
         Organization(u"o"_s, u"Р"_s, u" Ромашка "_s)},
        {"neither name", R"({"id": "o"})", Organization(u"o"_s, {}, QString())},
        {"flags and credits of another type",
         R"({"id": "o", "credits_remaining": "9", "is_demo": 1, "is_blocked": "true"})",
         Organization(u"o"_s, {})},
        {"null", "null", std::nullopt},
        {"number", "17", std::nullopt},
    };
    for (const OrganizationCase &c : cases) {
        EXPECT_EQ(Organization::fromJSON(replyBody(c.body)), c.expected) << c.name;
    }
}

TEST(SessionUserTest, UnusableOrganizationLeavesTheUser)
{
    const auto user = SessionUser::fromJSON(
        replyBody(R"({"id": "u", "name": "Анна", "organization": {"id": 17.5}})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, u"Анна"_s);
    EXPECT_EQ(user->organization, std::nullopt);
}

TEST(SessionUserTest, DirectOrganizationTakesNameForMissingDisplayName)
{
    EXPECT_EQ(SessionUser::Organization(u"o"_s, u"Ромашка"_s).displayName, u"Ромашка"_s);
    EXPECT_EQ(SessionUser::Organization(u"o"_s, u"Ромашка"_s, u"Р"_s).displayName, u"Р"_s);
}

TEST(SessionUserTest, ApplyMaskingChangesOnlyTheMaskingState)
{
    const SessionUser before{
        .id = u"u"_s,
        .email = u"a@b.c"_s,
        .name = u"Анна"_s,
        .role = u"user"_s,
        .profileImageURL = u"https://a/p.png"_s,
        .isAdmin = true,
        .organization = SessionUser::Organization(u"o"_s, u"Р"_s),
        .creditsRemaining = 3.0,
        .chatMaskingEnabled = true,
        .maskingRequired = false,
        .canDisableMasking = true,
    };
    SessionUser after = before;
    after.applyMasking(
        {.chatMaskingEnabled = false, .maskingRequired = true, .canDisableMasking = false});

    SessionUser expected = before;
    expected.chatMaskingEnabled = false;
    expected.maskingRequired = true;
    expected.canDisableMasking = false;
    EXPECT_EQ(after, expected);
}

} // namespace
} // namespace velmorix
