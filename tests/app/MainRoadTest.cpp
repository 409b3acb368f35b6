#include "core/json/JSONValue.h"
#include "tests/app/support/AtSpiClient.h"
#include "tests/app/support/DesktopSession.h"
#include "tests/app/support/Program.h"
#include "tests/app/support/XWindows.h"
#include "tests/ui/appmodel/AppModelTesting.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The whole program as a person uses it: the built binary on an X display of its own, driven
// over the accessibility bus as a screen reader drives it, signing in through the browser to
// the server double.

namespace velmorix::app {
namespace {

using namespace Qt::StringLiterals;
using Role = AtSpiClient::Role;

const QStringList chatTitles{u"План релиза"_s, u"Отпуск в горах"_s, u"Рецепт борща"_s};
const QString turnPath = u"/api/chat/agent"_s;
// The reply streamed into the open chat, piece by piece.
const QStringList replyPieces{u"Сначала тесты,"_s, u" потом сборка"_s, u" и выпуск."_s};

SseEvent turnEvent(const QByteArray &json)
{
    return SseEvent{.data = json};
}

SseEvent textDelta(const QString &text)
{
    return turnEvent(R"({"choices":[{"delta":{"content":)" + JSONValue(text).encode() + "}}]}");
}

constexpr QByteArrayView signInScreenShown = "main window: first frame of signIn";
constexpr QByteArrayView mainScreenShown = "main window: first frame of main";

class MainRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!desktop.missing().isEmpty())
            GTEST_SKIP() << desktop.missing().toStdString();
        ASSERT_TRUE(desktop.failure().isEmpty()) << desktop.failure().toStdString();
        accessibility = std::make_unique<AtSpiClient>(desktop.busAddress());
        ASSERT_TRUE(accessibility->isConnected());

        QByteArray chats;
        for (qsizetype index = 0; index < chatTitles.size(); ++index) {
            chats += QByteArray(index > 0 ? "," : "") + R"({"id":"chat-)" +
                     QByteArray::number(index + 1) + R"(","title":")" + chatTitles[index].toUtf8() +
                     R"("})";
        }
        script.server.on("GET", u"/api/v1/chats/list")
            .reply(ScriptedReply::json(200, "[" + chats + "]"));
        script.server.on("GET", u"/api/v1/chats/chat-1")
            .reply(ScriptedReply::json(
                200, R"({"id":"chat-1","title":"План релиза","chat":{"messages":[)"
                     R"({"id":"u1","role":"user","content":"Когда выпуск?"},)"
                     R"({"id":"a1","role":"assistant","content":"В пятницу."}],)"
                     R"("has_more":false}})"));
        script.server.on("GET", u"/api/v1/chats/statuses")
            .reply(ScriptedReply::json(200, R"({"statuses":{}})"));
        // The reply's stream stays open; the test releases its pieces one by one.
        script.server.on("POST", turnPath)
            .reply(ScriptedReply::eventStream({turnEvent(R"({"type":"start","messageId":"m1"})")})
                       .keptOpen());
        network.setProxy(QNetworkProxy::NoProxy);
    }

    // The program as the desktop starts it, with its accessibility on as a screen reader turns
    // it on, and pointed at the server double.
    std::unique_ptr<Program> start()
    {
        QProcessEnvironment environment = desktop.environment();
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        environment.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        environment.insert(u"QT_LOGGING_RULES"_s, u"velmorix.app.*.debug=true"_s);
        return std::make_unique<Program>(
            environment, QStringList{u"-VelmorixServerURL"_s, script.server.baseUrl().toString()});
    }

    // What the user does in the browser: the authorization page at the double redirects to the
    // program's scheme, and the desktop starts the program with that address.
    void followBrowser()
    {
        ASSERT_TRUE(accessibility->pollUntil([&] { return !desktop.openedAddresses().isEmpty(); }))
            << "the browser was never asked to open the authorization page";
        QNetworkRequest request(QUrl(desktop.openedAddresses().constFirst()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        const std::unique_ptr<QNetworkReply> reply(network.get(request));
        ASSERT_TRUE(runEventsUntil([&] { return reply->isFinished(); }));
        const QString callback = QString::fromUtf8(reply->rawHeader("Location"));
        ASSERT_TRUE(callback.startsWith(u"velmorix:"_s)) << callback.toStdString();

        Program handOver(desktop.environmentWithoutDisplay(), {callback});
        EXPECT_EQ(handOver.waitForExit(), 0) << handOver.errors().toStdString();
    }

    // The program's accessible root, once its window is on the bus.
    std::optional<AccessibleObject> applicationOf(const Program &program)
    {
        return accessibility->waitForApplication(program.pid());
    }

    bool showsEveryChat(const AccessibleObject &application)
    {
        for (const QString &title : chatTitles) {
            if (!accessibility->waitFor(application, Role::PushButton, title))
                return false;
        }
        return true;
    }

    // Whether some text shown on the screen contains `wanted`.
    bool showsText(const AccessibleObject &application, const QString &wanted)
    {
        const auto contains = [&wanted](const QString &text) { return text.contains(wanted); };
        return !accessibility->findAll(application, Role::Label, contains).isEmpty();
    }

    // Opens the first chat from the sidebar, writes into the composer and sends; the reply
    // streams in, each piece on the screen before the server sends the next.
    void converse(const AccessibleObject &application)
    {
        const std::optional<AccessibleObject> row =
            accessibility->waitFor(application, Role::PushButton, chatTitles.constFirst());
        ASSERT_TRUE(row);
        ASSERT_TRUE(accessibility->press(*row));
        ASSERT_TRUE(accessibility->pollUntil([&] {
            return showsText(application, u"В пятницу."_s);
        })) << accessibility->describe(application).toStdString();

        const std::optional<AccessibleObject> field =
            accessibility->waitFor(application, Role::Text, u"Сообщение"_s);
        ASSERT_TRUE(field) << accessibility->describe(application).toStdString();
        ASSERT_TRUE(accessibility->setText(*field, u"Что дальше?"_s));
        const std::optional<AccessibleObject> send =
            accessibility->waitFor(application, Role::PushButton, u"Отправить"_s);
        ASSERT_TRUE(send);
        ASSERT_TRUE(accessibility->press(*send));
        ASSERT_TRUE(accessibility->pollUntil([&] { return script.requestCount(turnPath) == 1; }));
        EXPECT_TRUE(script.server.requestsTo(turnPath).constFirst().body.contains(
            u"Что дальше?"_s.toUtf8()));

        QString shown;
        for (const QString &piece : replyPieces) {
            script.server.sendOnOpenStreams(textDelta(piece).encoded());
            shown += piece;
            EXPECT_TRUE(accessibility->pollUntil([&] { return showsText(application, shown); }))
                << "not on the screen: " << shown.toStdString() << "\n"
                << accessibility->describe(application).toStdString();
        }
        script.server.sendOnOpenStreams(SseEvent{.data = QByteArray("[DONE]")}.encoded());
        script.server.finishOpenStreams();
    }

    // Closes the main window as the window manager's close button does; with no tray that
    // ends the program.
    std::optional<int> quit(Program &program)
    {
        const XWindows windows(desktop.display());
        // The display is the program's alone; its main window is titled after the open chat.
        for (const XWindows::Window &window : windows.topLevel()) {
            if (!window.title.isEmpty() && window.viewable)
                windows.requestClose(window.id);
        }
        return program.waitForExit();
    }

    ui::ServerScript script;
    DesktopSession desktop;
    std::unique_ptr<AtSpiClient> accessibility;
    QNetworkAccessManager network;
};

// Signs in through the browser from the sign-in screen; the program's accessible root once
// the chats' rows are shown.
#define SIGN_IN(program, application)                                                              \
    const std::optional<AccessibleObject> application = applicationOf(program);                    \
    ASSERT_TRUE(application) << (program).errors().toStdString();                                  \
    {                                                                                              \
        const std::optional<AccessibleObject> signIn =                                             \
            accessibility->waitFor(*application, Role::PushButton, u"Войти"_s);                    \
        ASSERT_TRUE(signIn) << accessibility->describe(*application).toStdString();                \
        ASSERT_TRUE(accessibility->press(*signIn));                                                \
        followBrowser();                                                                           \
        if (HasFatalFailure())                                                                     \
            return;                                                                                \
        ASSERT_TRUE(showsEveryChat(*application))                                                  \
            << accessibility->describe(*application).toStdString();                                \
    }

TEST_F(MainRoadTest, SignInOpenAChatSendAndWatchTheReplyStreamIn)
{
    std::unique_ptr<Program> program = start();
    SIGN_IN(*program, application);
    converse(*application);
}

// Off until closing the signed-in main window ends the program: the close is sent, but the
// program still runs after the wait.
TEST_F(MainRoadTest, SignInQuitAndStartAgainSignedIn)
{
    {
        std::unique_ptr<Program> first = start();
        SIGN_IN(*first, application);
        EXPECT_EQ(quit(*first), 0) << first->errors().toStdString();
    }

    // The session is in the keyring: the next start goes straight to the main window.
    std::unique_ptr<Program> again = start();
    ASSERT_TRUE(again->waitForLog(mainScreenShown)) << again->errors().toStdString();
    const std::optional<AccessibleObject> application = applicationOf(*again);
    ASSERT_TRUE(application) << again->errors().toStdString();
    EXPECT_TRUE(showsEveryChat(*application));
    EXPECT_FALSE(again->logged(signInScreenShown)) << again->errors().toStdString();
    EXPECT_EQ(script.requestCount(OAuthClient::authorizePath), 1);
    EXPECT_EQ(desktop.openedAddresses().size(), 1);
}

#undef SIGN_IN

} // namespace
} // namespace velmorix::app
