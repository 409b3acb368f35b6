#include "core/account/AccountService.h"

#include "core/async/CancellationError.h"
#include "core/net/APIError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

template <typename T>
std::optional<APIError> apiErrorOf(QCoro::Task<T> task)
{
    try {
        runToEnd(std::move(task));
    } catch (const APIError &error) {
        return error;
    }
    return std::nullopt;
}

class AccountServiceTest : public ::testing::Test
{
protected:
    AccountService makeService()
    {
        return AccountService(clientOf(server, std::make_shared<FixedToken>()));
    }

    ServerDouble server;
    AccountService service = makeService();
};

struct WireCase
{
    const char *name;
    std::function<QCoro::Task<>(AccountService &)> call;
    QByteArray method;
    QString path;
    QByteArray reply;
    // Null for a request without a body.
    QByteArray body;
};

template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

TEST_F(AccountServiceTest, SendsEachRequestAsTheServerExpects)
{
    const WireCase cases[] = {
        {"current user",
         [](AccountService &s) { return discard(s.currentUser({})); },
         "GET",
         u"/api/v1/auths/"_s,
         R"({"id": "u-1"})",
         {}},
        {"feature access",
         [](AccountService &s) { return discard(s.featureAccess({})); },
         "GET",
         u"/api/v1/me/access"_s,
         "{}",
         {}},
        {"feature flags",
         [](AccountService &s) { return discard(s.featureFlags({})); },
         "GET",
         u"/api/v1/unleash/features"_s,
         R"({"features": []})",
         {}},
        {"masking on", [](AccountService &s) { return discard(s.setChatMasking(true, {})); }, "PUT",
         u"/api/v1/users/me/chat-masking-preference"_s, R"({"chat_masking_enabled": true})",
         R"({"chat_masking_enabled":true})"},
        {"masking off", [](AccountService &s) { return discard(s.setChatMasking(false, {})); },
         "PUT", u"/api/v1/users/me/chat-masking-preference"_s, R"({"chat_masking_enabled": false})",
         R"({"chat_masking_enabled":false})"},
    };
    for (const WireCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.on(c.method, c.path).reply(ScriptedReply::json(200, c.reply));
        const auto before = server.requests().size();
        runToEnd(c.call(service));

        const QList<RecordedRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest &request = requests.last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.path.toUtf8()) << "no query part";
        EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.body, c.body);
        if (c.body.isNull()) {
            EXPECT_FALSE(request.hasHeader("Content-Type"));
        } else {
            EXPECT_EQ(request.header("Content-Type"), "application/json");
        }
    }
}

TEST_F(AccountServiceTest, ReadsTheRecordsFromTheReplies)
{
    server.on("GET", u"/api/v1/auths/")
        .reply(ScriptedReply::json(
            200, R"({"id": "u-1", "name": "Анна", "role": "user", "masking_required": true,
                     "organization": {"id": 17, "name": "Ромашка"}})"));
    server.on("GET", u"/api/v1/me/access")
        .reply(ScriptedReply::json(
            200, R"({"organization_id": "17", "features": {"desktop_files": {"effective": true}},
                     "permissions": {"agents.create": {"effective": false}}})"));
    server.on("GET", u"/api/v1/unleash/features")
        .reply(ScriptedReply::json(200,
                                   R"({"features": [{"name": "user-skills", "enabled": true}]})"));
    server.on("PUT", u"/api/v1/users/me/chat-masking-preference")
        .reply(ScriptedReply::json(200, R"({"chat_masking_enabled": true})"));

    const SessionUser user = runToEnd(service.currentUser({}));
    EXPECT_EQ(user.id, u"u-1"_s);
    EXPECT_EQ(user.name, u"Анна"_s);
    EXPECT_TRUE(user.maskingRequired);
    EXPECT_EQ(user.organization, SessionUser::Organization(u"17"_s, u"Ромашка"_s));

    const FeatureAccess access = runToEnd(service.featureAccess({}));
    EXPECT_EQ(access.organizationID, u"17"_s);
    EXPECT_TRUE(access.allowsFeature(u"desktop_files"_s));
    EXPECT_FALSE(access.allowsFeature(u"desktop_screen"_s));
    EXPECT_FALSE(access.allowsPermission(u"agents.create"_s));

    EXPECT_EQ(runToEnd(service.featureFlags({})), FeatureFlags{.enabled = {u"user-skills"_s}});

    EXPECT_EQ(runToEnd(service.setChatMasking(true, {})),
              (MaskingSettings{.chatMaskingEnabled = true,
                               .maskingRequired = false,
                               .canDisableMasking = false}));
}

TEST_F(AccountServiceTest, UserOrMaskingReplyThatDoesNotReadIsMalformed)
{
    struct Case
    {
        const char *name;
        ScriptedReply reply;
    };
    const Case userCases[] = {
        {"empty body", ScriptedReply::status(204)},
        {"empty 200", ScriptedReply::json(200, {})},
        {"numeric id", ScriptedReply::json(200, R"({"id": 5})")},
        {"blank id", ScriptedReply::json(200, R"({"id": "  "})")},
        {"array", ScriptedReply::json(200, R"([{"id": "u-1"}])")},
        {"not JSON", ScriptedReply::text(200, "<html>Вход</html>")},
    };
    for (const Case &c : userCases) {
        server.on("GET", u"/api/v1/auths/").reply(c.reply);
        EXPECT_EQ(apiErrorOf(service.currentUser({})), APIError::malformedResponse()) << c.name;
    }

    const Case maskingCases[] = {
        {"empty body", ScriptedReply::status(204)},
        {"no enabled flag",
         ScriptedReply::json(200, R"({"masking_required": true, "can_disable_masking": true})")},
        {"enabled flag as text", ScriptedReply::json(200, R"({"chat_masking_enabled": "true"})")},
    };
    for (const Case &c : maskingCases) {
        server.on("PUT", u"/api/v1/users/me/chat-masking-preference").reply(c.reply);
        EXPECT_EQ(apiErrorOf(service.setChatMasking(false, {})), APIError::malformedResponse())
            << c.name;
    }
}

TEST_F(AccountServiceTest, AccessAndFlagsReadAnyReply)
{
    const ScriptedReply replies[] = {
        ScriptedReply::status(204),
        ScriptedReply::json(200, "null"),
        ScriptedReply::json(200, R"(["desktop_files"])"),
        ScriptedReply::json(200, R"({"features": "all", "permissions": 1})"),
    };
    for (const ScriptedReply &reply : replies) {
        server.on("GET", u"/api/v1/me/access").reply(reply);
        server.on("GET", u"/api/v1/unleash/features").reply(reply);
        EXPECT_EQ(runToEnd(service.featureAccess({})), FeatureAccess{});
        EXPECT_EQ(runToEnd(service.featureFlags({})), FeatureFlags{});
    }
}

TEST_F(AccountServiceTest, ServerRefusalsPassUnchanged)
{
    server.on("GET", u"/api/v1/me/access").reply(ScriptedReply::status(403));
    server.on("GET", u"/api/v1/auths/")
        .reply(ScriptedReply::json(500, R"({"detail": "Сервис перегружен"})"));

    const auto refused = apiErrorOf(service.featureAccess({}));
    ASSERT_TRUE(refused && refused->serverError());
    EXPECT_EQ(refused->serverError()->status, 403);
    EXPECT_EQ(refused->errorDescription(), u"Нет доступа."_s);

    const auto failed = apiErrorOf(service.currentUser({}));
    ASSERT_TRUE(failed && failed->serverError());
    EXPECT_EQ(failed->serverError()->status, 500);
    EXPECT_EQ(failed->errorDescription(), u"Сервис перегружен"_s);
}

TEST_F(AccountServiceTest, ConnectionFailurePassesUnchanged)
{
    server.on("GET", u"/api/v1/unleash/features").reply(ScriptedReply::hangUp());
    const auto failed = apiErrorOf(service.featureFlags({}));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->connectionFailure()) << "not taken for an empty flag set";
}

// Each call carries its own copy of the client: two calls in flight at once each get their own
// reply, and neither needs the service that started it to stay alive.
TEST_F(AccountServiceTest, CallsOverlapAndOutliveTheService)
{
    server.on("GET", u"/api/v1/auths/")
        .reply(ScriptedReply::json(200, R"({"id": "u-1"})").keptOpen());
    server.on("GET", u"/api/v1/me/access")
        .reply(ScriptedReply::json(200, R"({"features": {"plugins": {"effective": true}}})")
                   .keptOpen());

    auto service = std::make_unique<AccountService>(makeService());
    QCoro::Task<SessionUser> user = service->currentUser({});
    QCoro::Task<FeatureAccess> access = service->featureAccess({});
    service.reset();

    ASSERT_TRUE(server.waitForRequests(2));
    server.finishOpenStreams();
    EXPECT_EQ(runToEnd(std::move(user)).id, u"u-1"_s);
    EXPECT_TRUE(runToEnd(std::move(access)).allowsFeature(u"plugins"_s));
}

TEST_F(AccountServiceTest, StopEndsACallAsCancellation)
{
    std::stop_source stop;
    server.on("GET", u"/api/v1/auths/").handle([&stop](const RecordedRequest &) {
        stop.request_stop();
        return ScriptedReply::stall();
    });
    EXPECT_THROW(runToEnd(service.currentUser(stop.get_token())), CancellationError);
}

} // namespace
} // namespace velmorix
