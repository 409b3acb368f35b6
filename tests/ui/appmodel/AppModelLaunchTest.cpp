#include "chat/conversation/ConversationModel.h"
#include "core/auth/Authenticator.h"
#include "tests/ui/appmodel/AppModelTesting.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmorix_UI_AppModelPlugin)

namespace velmorix::ui {
namespace {

using AppModelLaunchTest = AppModelFixture;

TEST_F(AppModelLaunchTest, StoredSessionGoesToMainWithoutTheBrowser)
{
    ServerScript script;
    storeSession(script);
    AppModel &app = makeModel(script);
    app.start();

    ASSERT_TRUE(runUntilMainLoaded());
    EXPECT_EQ(script.requestCount(OAuthClient::authorizePath), 0);
    EXPECT_EQ(presenter->state->opened, 0);
    EXPECT_EQ(app.phase(), SignInPhase::idle());
    ASSERT_NE(app.conversation(), nullptr);
    EXPECT_EQ(app.conversation()->chatID(), app.conversation()->chatID().toLower());
    EXPECT_TRUE(app.conversation()->messages().empty());
    EXPECT_EQ(app.library()->chats().front().id, u"chat-1");
}

TEST_F(AppModelLaunchTest, NoStoredSessionGoesToSignIn)
{
    ServerScript script;
    AppModel &app = makeModel(script);
    EXPECT_EQ(app.screen(), AppModel::Screen::Launching);
    app.start();

    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    EXPECT_EQ(app.library(), nullptr);
    EXPECT_EQ(app.conversation(), nullptr);
    EXPECT_EQ(app.phase(), SignInPhase::idle());
    EXPECT_TRUE(script.server.requests().isEmpty());
}

TEST_F(AppModelLaunchTest, MakingTheModelReadsNoSecretAndStartingReadsThem)
{
    ServerScript script;
    AppModel &app = makeModel(script);
    EXPECT_TRUE(keychain->calls.isEmpty()) << keychain->calls.join(u", ").toStdString();

    app.start();
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    // The first read is the authenticator loading its stored session.
    ASSERT_FALSE(keychain->calls.isEmpty());
    EXPECT_EQ(keychain->calls.first(), u"read secrets");
}

TEST_F(AppModelLaunchTest, SecondStartDoesNothing)
{
    ServerScript script;
    storeSession(script);
    AppModel &app = makeModel(script);
    int stacks = 0;
    QObject::connect(&app, &AppModel::stackChanged, [&stacks] { ++stacks; });

    app.start();
    ASSERT_TRUE(runUntilMainLoaded());
    const std::shared_ptr<Authenticator> first = app.stack()->authenticator;
    chat::ChatLibraryModel *library = app.library();
    chat::ConversationModel *conversation = app.conversation();
    const qsizetype loads = script.requestCount(u"/api/v1/chats/list");

    app.start();
    runSomeTurns();
    EXPECT_EQ(stacks, 1);
    EXPECT_EQ(app.stack()->authenticator, first);
    EXPECT_EQ(app.library(), library);
    EXPECT_EQ(app.conversation(), conversation);
    EXPECT_EQ(script.requestCount(u"/api/v1/chats/list"), loads);
}

TEST_F(AppModelLaunchTest, SignInFieldShowsHttpsWithoutItsScheme)
{
    struct Case
    {
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {u"https://chat.example.ru"_s, u"chat.example.ru"_s},
        {u"https://chat.example.ru:8443"_s, u"chat.example.ru:8443"_s},
        {u"http://localhost:8080"_s, u"http://localhost:8080"_s},
    };
    for (const Case &row : cases) {
        ServerSettings(suite.toString(), {}).save(ServerAddress::parse(row.stored));
        AppModel app(AppModel::Dependencies{
            .server = ServerChoice(suite.toString(), {u"velmorix"_s}, [] { return QVariant(); }),
            .secrets = AppSecrets::keychain(vaults, AppSecrets::serviceName.toString()),
        });
        EXPECT_EQ(app.serverInput(), row.shown) << row.stored.toStdString();
        EXPECT_TRUE(app.canSignIn());
    }
}

TEST_F(AppModelLaunchTest, QmlReadsTheInstalledModel)
{
    ServerScript script;
    AppModel &app = makeModel(script);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppModel::install(engine, app);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velmorix.UI.AppModel\n"
                      "Item { property string screen: AppModel.screen\n"
                      "           property string phase: AppModel.signInPhase }",
                      QUrl());
    const std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(object->property("screen").toString(), u"launching");
    EXPECT_EQ(object->property("phase").toString(), u"idle");

    app.start();
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    EXPECT_EQ(object->property("screen").toString(), u"signIn");
}

} // namespace
} // namespace velmorix::ui
