#include "app/SystemWebAuthenticationPresenter.h"

#include "app/ExternalBrowser.h"
#include "app/InstanceMessage.h"
#include "app/LaunchArguments.h"
#include "app/SingleInstance.h"
#include "core/async/CancellationError.h"
#include "core/auth/SignInError.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

class RecordingBrowser final : public ExternalBrowser
{
public:
    bool opens = true;
    QList<QUrl> opened;

    bool open(const QUrl &url) override
    {
        opened.append(url);
        return opens;
    }
};

const QUrl authorizationURL(u"https://chat.example.ru/api/v1/oauth/authorize?state=S"_s);
const QString callbackText = u"velmorix://oauth/callback?code=c%201&state=S"_s;

std::optional<SignInError> signInErrorOf(QCoro::Task<QUrl> task)
{
    try {
        runToEnd(std::move(task));
    } catch (const SignInError &error) {
        return error;
    }
    return std::nullopt;
}

class SystemWebAuthenticationPresenterTest : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    SystemWebAuthenticationPresenter presenter{browser};
};

TEST_F(SystemWebAuthenticationPresenterTest, ASecondStartWithTheCallbackWakesTheWaitingSignIn)
{
    const QString name = u"velmorix-test-sign-in-"_s + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(name);
    ASSERT_EQ(running.claim(), SingleInstance::Role::Primary);
    QObject::connect(&running, &SingleInstance::messageReceived, &presenter,
                     &SystemWebAuthenticationPresenter::receive);

    QCoro::Task<QUrl> signIn = presenter.authenticate(authorizationURL, u"velmorix"_s, {});
    EXPECT_EQ(browser->opened, QList<QUrl>{authorizationURL});
    EXPECT_TRUE(presenter.isWaiting());

    // What the desktop runs when the browser is sent to the program's scheme.
    const auto parsed = LaunchArguments::parse({u"velmorix"_s, callbackText}, u"/nonexistent"_s);
    ASSERT_TRUE(std::holds_alternative<InstanceMessage>(parsed));
    const InstanceMessage message = std::get<InstanceMessage>(parsed);
    EXPECT_EQ(message,
              (InstanceMessage{LaunchArguments::signInCallback.toString(), {callbackText}}));
    SingleInstance later(name);
    ASSERT_EQ(later.claim(), SingleInstance::Role::Secondary);
    EXPECT_TRUE(runToEnd(SingleInstance::send(name, message)));

    const QUrl callback = runToEnd(std::move(signIn));
    EXPECT_EQ(callback.toString(QUrl::FullyEncoded), callbackText);
    EXPECT_FALSE(presenter.isWaiting());
    // Taken once: a repeated start finds no sign-in waiting.
    EXPECT_FALSE(presenter.deliverCallback(QUrl(callbackText)));
}

TEST_F(SystemWebAuthenticationPresenterTest, TakesOnlyItsOwnSchemeAndMessageKind)
{
    QCoro::Task<QUrl> signIn = presenter.authenticate(authorizationURL, u"velmorix"_s, {});
    EXPECT_FALSE(presenter.deliverCallback(QUrl(u"https://oauth/callback?state=S"_s)));
    EXPECT_FALSE(presenter.receive({LaunchArguments::askText.toString(), {callbackText}}));
    EXPECT_FALSE(presenter.receive(
        {LaunchArguments::signInCallback.toString(), {callbackText, callbackText}}));
    EXPECT_TRUE(presenter.isWaiting());

    EXPECT_TRUE(presenter.deliverCallback(QUrl(u"VELMORIX://oauth/callback?state=S"_s)));
    EXPECT_EQ(runToEnd(std::move(signIn)).query(), u"state=S"_s);
}

TEST_F(SystemWebAuthenticationPresenterTest, ABrowserThatDoesNotOpenFailsThePresentation)
{
    browser->opens = false;
    const std::optional<SignInError> error =
        signInErrorOf(presenter.authenticate(authorizationURL, u"velmorix"_s, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, SignInError::Case::Presentation);
    EXPECT_EQ(error->errorDescription(), u"Не удалось открыть окно входа."_s);
    EXPECT_FALSE(presenter.isWaiting());
}

TEST_F(SystemWebAuthenticationPresenterTest, ACancelledWaitLetsGoOfTheCallback)
{
    std::stop_source stop;
    QCoro::Task<QUrl> signIn =
        presenter.authenticate(authorizationURL, u"velmorix"_s, stop.get_token());
    stop.request_stop();
    EXPECT_THROW(runToEnd(std::move(signIn)), CancellationError);
    EXPECT_FALSE(presenter.isWaiting());
    EXPECT_FALSE(presenter.deliverCallback(QUrl(callbackText)));
}

TEST(SystemWebAuthenticationPresenterLifetimeTest, APresenterThatGoesEndsTheWait)
{
    auto presenter =
        std::make_unique<SystemWebAuthenticationPresenter>(std::make_shared<RecordingBrowser>());
    QCoro::Task<QUrl> signIn = presenter->authenticate(authorizationURL, u"velmorix"_s, {});
    presenter.reset();
    const std::optional<SignInError> error = signInErrorOf(std::move(signIn));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, SignInError::Case::Presentation);
}

TEST(SignInLaunchArgumentsTest, TellsCallbacksFromFiles)
{
    const struct
    {
        QStringList arguments;
        std::optional<InstanceMessage> message;
    } cases[] = {
        {{u"velmorix"_s, u"Velmorix://oauth/callback?x=1"_s},
         InstanceMessage{u"sign-in-callback"_s, {u"Velmorix://oauth/callback?x=1"_s}}},
        // The desktop entry takes URLs, so "Open with" may hand over file: URLs.
        {{u"velmorix"_s, u"file:///tmp/a%20b.txt"_s, u"notes.md"_s},
         InstanceMessage{u"ask-files"_s, {u"/tmp/a b.txt"_s, u"/work/notes.md"_s}}},
        {{u"velmorix"_s, u"velmorix://oauth/callback"_s, u"notes.md"_s}, std::nullopt},
        {{u"velmorix"_s, u"--ask-text"_s, u"x"_s, u"velmorix://oauth/callback"_s}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto parsed = LaunchArguments::parse(c.arguments, u"/work"_s);
        const auto *message = std::get_if<InstanceMessage>(&parsed);
        EXPECT_EQ(message ? std::optional(*message) : std::nullopt, c.message)
            << c.arguments.join(u' ').toStdString();
    }
}

} // namespace
} // namespace velmorix::app
