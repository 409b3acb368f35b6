#include "chat/conversation/ConversationModel.h"
#include "core/auth/Authenticator.h"
#include "core/auth/SignInError.h"
#include "tests/ui/appmodel/AppModelTesting.h"

#include <vector>

namespace velmorix::ui {
namespace {

class AppModelSignInTest : public AppModelFixture
{
protected:
    // The phases the model went through, in order, from now on.
    std::shared_ptr<std::vector<SignInPhase>> recordPhases(AppModel &app)
    {
        auto phases = std::make_shared<std::vector<SignInPhase>>();
        QObject::connect(&app, &AppModel::signInPhaseChanged,
                         [phases, &app] { phases->push_back(app.phase()); });
        return phases;
    }

    AppModel &signInScreen(const ServerScript &script)
    {
        AppModel &app = makeModel(script);
        app.start();
        EXPECT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
        return app;
    }
};

TEST_F(AppModelSignInTest, BrowserSignInBuildsTheSession)
{
    ServerScript script;
    AppModel &app = signInScreen(script);
    const auto phases = recordPhases(app);

    app.signIn();
    EXPECT_TRUE(app.isSigningIn());
    ASSERT_TRUE(runUntilMainLoaded());

    const std::vector<SignInPhase> expected{SignInPhase::waitingForBrowser(),
                                            SignInPhase::finishing(), SignInPhase::idle()};
    EXPECT_EQ(*phases, expected);
    EXPECT_FALSE(app.isSigningIn());
    EXPECT_EQ(script.requestCount(OAuthClient::authorizePath), 1);
    ASSERT_NE(app.conversation(), nullptr);
    EXPECT_TRUE(app.conversation()->messages().empty());
    const std::optional<AuthSession> stored = runToEnd(sessionStore(script).load());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->refreshToken, u"rt-1");
}

TEST_F(AppModelSignInTest, CancelEndsTheBrowserWaitAndANewAttemptStartsAtOnce)
{
    ServerScript script;
    presenter->state->holds = true;
    AppModel &app = signInScreen(script);
    const auto phases = recordPhases(app);

    app.signIn();
    ASSERT_TRUE(runEventsUntil([this] { return presenter->isWaiting(); }));
    app.cancelSignIn();
    EXPECT_EQ(app.phase(), SignInPhase::failed(u"Вход отменён."_s));
    EXPECT_FALSE(app.isSigningIn());
    EXPECT_TRUE(app.canSignIn());

    // Pressed again in the same turn of the event loop.
    app.signIn();
    EXPECT_EQ(app.phase(), SignInPhase::waitingForBrowser());
    ASSERT_TRUE(runEventsUntil([this] { return presenter->state->opened == 2; }));
    ASSERT_TRUE(runEventsUntil([this] { return presenter->isWaiting(); }));
    presenter->deliverCallback();
    ASSERT_TRUE(runUntilMainLoaded());

    for (const SignInPhase &phase : *phases)
        EXPECT_NE(phase.message(), u"Вход уже выполняется.") << "refused as already running";
    EXPECT_EQ(phases->back(), SignInPhase::idle());
    EXPECT_EQ(script.requestCount(OAuthClient::tokenPath), 1);
}

TEST_F(AppModelSignInTest, FailedSignInShowsItsText)
{
    struct Case
    {
        const char *name;
        std::exception_ptr browserFailure;
        std::optional<ScriptedReply> tokenReply;
        SignInPhase expected;
    };
    const Case cases[] = {
        {"server's own description", nullptr,
         ScriptedReply::json(
             400, R"({"error":"invalid_request","error_description":"<b>Код устарел</b>"})"),
         SignInPhase::failed(u"<b>Код устарел</b>"_s)},
        {"no browser", std::make_exception_ptr(SignInError(SignInError::Case::Presentation)),
         std::nullopt, SignInPhase::failed(u"Не удалось открыть окно входа."_s)},
        {"an error without a text", std::make_exception_ptr(std::runtime_error("boom")),
         std::nullopt, SignInPhase::failed(u"Не удалось войти."_s)},
        {"closed in the browser",
         std::make_exception_ptr(SignInError(SignInError::Case::Cancelled)), std::nullopt,
         SignInPhase::idle()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ServerScript script;
        script.tokenReply = row.tokenReply;
        presenter->state->failure = row.browserFailure;
        AppModel &app = signInScreen(script);

        app.signIn();
        ASSERT_TRUE(runEventsUntil([&app] { return !app.isSigningIn(); }));
        EXPECT_EQ(app.phase(), row.expected);
        EXPECT_EQ(app.screen(), AppModel::Screen::SignIn);
    }
}

TEST_F(AppModelSignInTest, AnotherServerTypedGetsItsOwnStackAndLeavesTheFirstSession)
{
    ServerScript first;
    ServerScript second;
    AppModel &app = signInScreen(first);
    const std::shared_ptr<Authenticator> firstAuthenticator = app.stack()->authenticator;
    // A session of the first server kept in the keychain meanwhile.
    const AuthSession kept = storeSession(first);

    app.setServerInput(second.server.baseUrl().toString());
    app.signIn();
    ASSERT_TRUE(runUntilMainLoaded());

    EXPECT_NE(app.stack()->authenticator, firstAuthenticator);
    EXPECT_EQ(app.stack()->server, second.address());
    EXPECT_EQ(ServerSettings(suite.toString(), {}).storedAddress(), second.address());
    EXPECT_EQ(first.requestCount(OAuthClient::authorizePath), 0);
    EXPECT_EQ(first.requestCount(OAuthClient::revokePath), 0);
    EXPECT_EQ(second.requestCount(OAuthClient::authorizePath), 1);
    EXPECT_EQ(runToEnd(sessionStore(first).load()), kept);
    EXPECT_TRUE(runToEnd(sessionStore(second).load()).has_value());
}

TEST_F(AppModelSignInTest, SameServerTypedAgainIsNeitherStoredNorReconnected)
{
    ServerScript script;
    AppModel &app = signInScreen(script);
    const std::shared_ptr<Authenticator> authenticator = app.stack()->authenticator;

    app.setServerInput(script.server.baseUrl().toString());
    app.signIn();
    ASSERT_TRUE(runUntilMainLoaded());

    EXPECT_EQ(app.stack()->authenticator, authenticator);
    EXPECT_EQ(ServerSettings(suite.toString(), {}).storedAddress(), std::nullopt);
}

TEST_F(AppModelSignInTest, UnacceptableAddressStartsNothing)
{
    ServerScript script;
    AppModel &app = signInScreen(script);
    const std::shared_ptr<Authenticator> authenticator = app.stack()->authenticator;

    app.setServerInput(u"http://chat.example.ru"_s);
    EXPECT_FALSE(app.canSignIn());
    app.signIn();

    EXPECT_FALSE(app.isSigningIn());
    EXPECT_EQ(app.phase(), SignInPhase::idle());
    EXPECT_EQ(app.stack()->authenticator, authenticator);
    EXPECT_EQ(ServerSettings(suite.toString(), {}).storedAddress(), std::nullopt);
}

} // namespace
} // namespace velmorix::ui
