#include "chat/conversation/ConversationModel.h"
#include "tests/ui/appmodel/AppModelTesting.h"

namespace velmorix::ui {
namespace {

using AppModelSessionTest = AppModelFixture;

// The chat list, kept open so that the first load waits until the test finishes it.
ScriptedReply heldChatList()
{
    return ScriptedReply::json(200, {}).inChunks({"[{\"id\":\"chat-1\","}).keptOpen();
}

void finishHeldChatList(ServerDouble &server)
{
    server.sendOnOpenStreams("\"title\":\"Первый\"}]");
    server.finishOpenStreams();
}

TEST_F(AppModelSessionTest, RefusedRefreshEndsTheSessionWithItsText)
{
    ServerScript script;
    script.tokenReply = ScriptedReply::json(400, R"({"error":"invalid_grant"})");
    // The access token has run out, so the first request of the catalogue refreshes it.
    storeSession(script, -60s);
    AppModel &app = makeModel(script);
    const QString serverInput = app.serverInput();
    app.start();

    ASSERT_TRUE(runEventsUntil([&app] { return app.phase().is(SignInPhase::Kind::Failed); }));
    EXPECT_EQ(app.phase(), SignInPhase::failed(u"Сеанс завершён. Войдите заново."_s));
    EXPECT_EQ(app.screen(), AppModel::Screen::SignIn);
    EXPECT_EQ(app.library(), nullptr);
    EXPECT_EQ(app.conversation(), nullptr);
    EXPECT_EQ(app.serverInput(), serverInput);
    EXPECT_FALSE(runToEnd(sessionStore(script).load()).has_value());
}

TEST_F(AppModelSessionTest, SignOutDuringTheFirstLoadIsHandledAfterIt)
{
    ServerScript script;
    script.server.on("GET", u"/api/v1/chats/list").reply(heldChatList());
    storeSession(script);
    AppModel &app = makeModel(script);
    app.start();
    ASSERT_TRUE(
        runEventsUntil([&script] { return script.requestCount(u"/api/v1/chats/list") == 1; }));
    ASSERT_EQ(app.screen(), AppModel::Screen::Main);

    app.signOut();
    ASSERT_TRUE(
        runEventsUntil([&script] { return script.requestCount(OAuthClient::revokePath) == 1; }));
    // Signed out at the authenticator, but the first load still runs: the main screen stays.
    EXPECT_EQ(app.screen(), AppModel::Screen::Main);
    EXPECT_NE(app.library(), nullptr);

    finishHeldChatList(script.server);
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    EXPECT_EQ(app.library(), nullptr);
    EXPECT_EQ(app.conversation(), nullptr);
    EXPECT_EQ(app.phase(), SignInPhase::idle());
    EXPECT_FALSE(runToEnd(sessionStore(script).load()).has_value());
}

TEST_F(AppModelSessionTest, SignOutClosesTheSessionAndKeepsTheServer)
{
    ServerScript script;
    storeSession(script);
    AppModel &app = makeModel(script);
    app.start();
    ASSERT_TRUE(runUntilMainLoaded());
    const std::shared_ptr<Authenticator> authenticator = app.stack()->authenticator;

    app.signOut();
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    EXPECT_EQ(app.library(), nullptr);
    EXPECT_EQ(app.conversation(), nullptr);
    EXPECT_EQ(app.stack()->authenticator, authenticator);

    // The same stack signs in again.
    app.signIn();
    ASSERT_TRUE(runUntilMainLoaded());
    EXPECT_EQ(app.stack()->authenticator, authenticator);
}

TEST_F(AppModelSessionTest, SignOutWithoutAStackDoesNothing)
{
    ServerScript script;
    AppModel &app = makeModel(script);
    app.signOut();
    runSomeTurns();
    EXPECT_EQ(app.screen(), AppModel::Screen::Launching);
    EXPECT_TRUE(script.server.requests().isEmpty());
}

TEST_F(AppModelSessionTest, UnsentDraftIsGivenBackOnlyToItsUser)
{
    ServerScript script;
    storeSession(script);
    AppModel &app = makeModel(script);
    app.start();
    ASSERT_TRUE(runUntilMainLoaded());
    app.setDraft(u"черновик первого"_s);

    app.signOut();
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    EXPECT_EQ(app.draft(), u"");

    // Another account on the same computer.
    script.userID = u"user-2"_s;
    app.signIn();
    ASSERT_TRUE(runUntilMainLoaded());
    EXPECT_EQ(app.draft(), u"");
    app.signOut();
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));

    script.userID = u"user-1"_s;
    app.signIn();
    ASSERT_TRUE(runUntilMainLoaded());
    EXPECT_EQ(app.draft(), u"черновик первого");
}

TEST_F(AppModelSessionTest, ModelDestroyedWhileItsTasksWait)
{
    enum class Hold { Browser, CodeExchange, FirstLoad };
    for (const Hold hold : {Hold::Browser, Hold::CodeExchange, Hold::FirstLoad}) {
        SCOPED_TRACE(static_cast<int>(hold));
        ServerScript script;
        presenter->state->holds = hold == Hold::Browser;
        if (hold == Hold::CodeExchange)
            script.tokenReply = ScriptedReply::json(200, {}).inChunks({"{"}).keptOpen();
        if (hold == Hold::FirstLoad) {
            script.server.on("GET", u"/api/v1/chats/list").reply(heldChatList());
            storeSession(script);
        }
        AppModel &app = makeModel(script);
        app.start();
        if (hold != Hold::FirstLoad) {
            ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
            app.signIn();
        }
        switch (hold) {
        case Hold::Browser:
            ASSERT_TRUE(runEventsUntil([this] { return presenter->isWaiting(); }));
            break;
        case Hold::CodeExchange:
            ASSERT_TRUE(runEventsUntil(
                [&script] { return script.requestCount(OAuthClient::tokenPath) == 1; }));
            break;
        case Hold::FirstLoad:
            ASSERT_TRUE(runEventsUntil(
                [&script] { return script.requestCount(u"/api/v1/chats/list") == 1; }));
            break;
        }

        model.reset();
        // What the held waits would have brought arrives after the model has gone.
        presenter->deliverCallback();
        script.server.sendOnOpenStreams(hold == Hold::CodeExchange ? grantBody(1).mid(1)
                                                                   : QByteArray("]"));
        script.server.finishOpenStreams();
        runSomeTurns();
        EXPECT_FALSE(presenter->isWaiting());
    }
}

} // namespace
} // namespace velmorix::ui
