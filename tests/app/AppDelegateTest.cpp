#include "app/AppDelegate.h"

#include "app/ExternalBrowser.h"
#include "app/LaunchArguments.h"
#include "app/SystemWebAuthenticationPresenter.h"
#include "core/net/ServerSettings.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "desktop/autostart/LaunchAtLogin.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

class NoBrowser final : public ExternalBrowser
{
public:
    bool open(const QUrl &) override { return true; }
};

const QString callbackText = u"velmorix://oauth/callback?code=c1&state=S"_s;

InstanceMessage activate()
{
    return {LaunchArguments::activate.toString(), {}};
}

InstanceMessage callback()
{
    return {LaunchArguments::signInCallback.toString(), {callbackText}};
}

class AppDelegateTest : public ::testing::Test
{
protected:
    // What the main window saw each time it was asked to show: whether a sign-in still waited.
    std::function<void()> opener()
    {
        return [this] { shows.push_back(presenter.isWaiting()); };
    }

    // The program's model over a keychain in memory, for a server nobody answers at: with no
    // stored session, starting it only reaches the sign-in screen.
    std::unique_ptr<RootModel> makeModel()
    {
        return makeRootModel({{u"velmorix"_s, ServerSettings::launchArgument.toString(),
                               u"https://chat.example.ru"_s},
                              &presenter,
                              &vaults});
    }

    SystemWebAuthenticationPresenter presenter{std::make_shared<NoBrowser>()};
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = keychain](const QString &) { return backend; }};
    AppDelegate delegate{&presenter};
    std::unique_ptr<RootModel> modelHolder = makeModel();
    RootModel &model = *modelHolder;
    std::vector<bool> shows;
};

TEST_F(AppDelegateTest, MessagesOfLaterStartsWaitUntilTheWindowExists)
{
    QCoro::Task<QUrl> signIn =
        presenter.authenticate(QUrl(u"https://chat.example.ru/a"_s), u"velmorix"_s, {});
    delegate.handle(activate());
    delegate.handle(callback());
    delegate.handle({LaunchArguments::askText.toString(), {u"текст"_s}});
    EXPECT_TRUE(shows.empty());
    EXPECT_TRUE(presenter.isWaiting());

    delegate.attach(model, opener());
    // The activation shows the window while the sign-in still waits; the callback reaches the
    // sign-in before the window is shown again.
    EXPECT_EQ(shows, (std::vector<bool>{true, false}));
    EXPECT_EQ(runToEnd(std::move(signIn)), QUrl(callbackText));
}

TEST_F(AppDelegateTest, AfterAttachEachMessageActsAtOnce)
{
    delegate.attach(model, opener());
    const struct
    {
        InstanceMessage message;
        size_t shows;
    } cases[] = {
        {activate(), 1},
        // No sign-in waits: the window still comes forward.
        {callback(), 2},
        // Handled elsewhere once the quick input exists.
        {{LaunchArguments::toggleQuickInput.toString(), {}}, 2},
        {activate(), 3},
    };
    for (const auto &c : cases) {
        delegate.handle(c.message);
        EXPECT_EQ(shows.size(), c.shows) << c.message.kind.toStdString();
    }
}

TEST_F(AppDelegateTest, AttachStartsTheModelWithTheLoginItemOnce)
{
    const desktop::LaunchAtLogin loginItem;
    loginItem.setEnabled(true);
    delegate.attach(model, opener());
    loginItem.setEnabled(false);
    EXPECT_TRUE(runEventsUntil([this] { return model.screen() == RootModel::Screen::SignIn; }));
    EXPECT_TRUE(model.launchesAtLogin());

    const std::unique_ptr<RootModel> other = makeModel();
    std::vector<bool> otherShows;
    delegate.attach(*other, [&otherShows] { otherShows.push_back(true); });
    EXPECT_EQ(other->screen(), RootModel::Screen::Launching);
    EXPECT_FALSE(other->launchesAtLogin());
    delegate.showMainWindow();
    EXPECT_EQ(shows.size(), 1u);
    EXPECT_TRUE(otherShows.empty());
}

TEST_F(AppDelegateTest, ClosingTheLastWindowQuitsOnlyWithoutATray)
{
    EXPECT_TRUE(AppDelegate::quitsAfterLastWindowClosed(false));
    EXPECT_FALSE(AppDelegate::quitsAfterLastWindowClosed(true));

    delegate.setTrayShown(true);
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    delegate.setTrayShown(false);
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
}

} // namespace
} // namespace velmorix::app
