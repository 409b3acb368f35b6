#include "app/AppDelegate.h"
#include "app/ExternalBrowser.h"
#include "app/LaunchArguments.h"
#include "app/SystemWebAuthenticationPresenter.h"
#include "tests/ui/appmodel/AppModelTesting.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

namespace velmorix::app {
namespace {

using namespace Qt::StringLiterals;

// The user's browser: it opens the authorization page at the server double, which redirects to
// the program's scheme, and the desktop hands that address to the program as a later start does.
class FollowingBrowser final : public ExternalBrowser
{
public:
    FollowingBrowser() { m_network.setProxy(QNetworkProxy::NoProxy); }

    // The program the desktop hands the callback to.
    AppDelegate *delegate = nullptr;

    bool open(const QUrl &url) override
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            const QString callback = QString::fromUtf8(reply->rawHeader("Location"));
            delegate->handle({LaunchArguments::signInCallback.toString(), {callback}});
        });
        return true;
    }

private:
    QNetworkAccessManager m_network;
};

class BrowserSignInTest : public ::testing::Test
{
protected:
    static constexpr QStringView suite = u"ru.velmorix.mac.server";

    BrowserSignInTest()
    {
        browser.delegate = &delegate;
        ServerSettings(suite.toString(), {}).save(std::nullopt);
    }
    ~BrowserSignInTest() override
    {
        model.reset();
        ServerSettings(suite.toString(), {}).save(std::nullopt);
    }

    std::unique_ptr<RootModel> makeModel()
    {
        const QStringList arguments{u"velmorix"_s, ServerSettings::launchArgument.toString(),
                                    script.server.baseUrl().toString()};
        const std::shared_ptr<WebAuthenticationPresenting> shared(std::shared_ptr<void>(),
                                                                  &presenter);
        return std::make_unique<RootModel>(ui::AppModel::Dependencies{
            .server = ui::ServerChoice(suite.toString(), arguments, [] { return QVariant(); }),
            .secrets = ui::AppSecrets::keychain(vaults, ui::AppSecrets::serviceName.toString()),
            .makeTransport =
                [] {
                    return std::make_shared<NetworkAccessTransport>(
                        NetworkAccessTransport::Proxy::None);
                },
            .makePresenter = [shared] { return shared; },
            .sleep = sleeper.sleeper(),
        });
    }

    ui::ServerScript script;
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = keychain](const QString &) { return backend; }};
    FakeSleeper sleeper{FakeSleeper::Mode::Hold};
    FollowingBrowser browser;
    SystemWebAuthenticationPresenter presenter{
        std::shared_ptr<ExternalBrowser>(std::shared_ptr<void>(), &browser)};
    AppDelegate delegate{&presenter};
    std::unique_ptr<RootModel> model;
    int windowShows = 0;
};

TEST_F(BrowserSignInTest, TheCallbackOfALaterStartFinishesTheSignIn)
{
    model = makeModel();
    delegate.attach(*model, [this] { ++windowShows; });
    ASSERT_TRUE(runEventsUntil([this] { return model->screen() == RootModel::Screen::SignIn; }));

    model->signIn();
    EXPECT_EQ(model->phase(), ui::SignInPhase::waitingForBrowser());
    ASSERT_TRUE(runEventsUntil([this] {
        return model->screen() == RootModel::Screen::Main && model->library() &&
               model->library()->isRefreshing();
    }));

    EXPECT_EQ(model->phase(), ui::SignInPhase::idle());
    EXPECT_FALSE(presenter.isWaiting());
    EXPECT_EQ(script.requestCount(OAuthClient::authorizePath), 1);
    EXPECT_EQ(script.server.requestsTo(OAuthClient::tokenPath).size(), 1);
    ASSERT_NE(model->conversation(), nullptr);
    // The callback brought the window forward.
    EXPECT_EQ(windowShows, 1);
}

} // namespace
} // namespace velmorix::app
