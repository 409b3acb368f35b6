#pragma once

#include "chat/library/ChatLibraryModel.h"
#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"
#include "core/auth/AuthSession.h"
#include "core/auth/KeychainSessionStore.h"
#include "core/auth/OAuthClient.h"
#include "core/auth/WebAuthenticationPresenting.h"
#include "core/net/AwaitReply.h"
#include "core/net/NetworkAccessTransport.h"
#include "core/net/ServerSettings.h"
#include "core/secrets/KeychainStore.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/ServerDouble.h"
#include "ui/appmodel/AppModel.h"

#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// The app model against the server double, a keychain in memory and a sleeper that never wakes
// on its own (the catalogue's refresher then stays put).

namespace velmorix::ui {
// Private to each test file, so that helpers of other test files may share these names.
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The user's browser: it opens the authorization address at the server double, which answers
// with a redirect to the program's scheme, and the callback comes back to the waiting sign-in,
// at once or, holding, only when the test hands it over as a second start of the program would.
class BrowserPresenter final : public WebAuthenticationPresenting
{
public:
    struct State
    {
        bool holds = false;
        // Thrown instead of opening the page.
        std::exception_ptr failure;
        int opened = 0;
        Suspension *waiting = nullptr;
    };

    BrowserPresenter() { m_network->setProxy(QNetworkProxy::NoProxy); }

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, std::stop_token stop) override
    {
        return follow(m_network, state, std::move(url), std::move(callbackScheme), std::move(stop));
    }

    bool isWaiting() const { return state->waiting != nullptr; }
    void deliverCallback()
    {
        if (state->waiting)
            state->waiting->wake();
    }

    std::shared_ptr<State> state = std::make_shared<State>();

private:
    static QCoro::Task<QUrl> follow(std::shared_ptr<QNetworkAccessManager> network,
                                    std::shared_ptr<State> state, QUrl url, QString callbackScheme,
                                    std::stop_token stop)
    {
        ++state->opened;
        if (state->failure)
            std::rethrow_exception(state->failure);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        const std::unique_ptr<QNetworkReply> reply(network->get(request));
        co_await awaitReply(reply.get(), stop);
        const QUrl callback(QString::fromUtf8(reply->rawHeader("Location")));
        if (callback.scheme() != callbackScheme)
            throw std::runtime_error("the authorization page sent the browser elsewhere");
        if (state->holds) {
            Suspension suspension(stop);
            state->waiting = &suspension;
            try {
                co_await suspension;
            } catch (const CancellationError &) {
                state->waiting = nullptr;
                throw;
            }
            state->waiting = nullptr;
        }
        co_return callback;
    }

    std::shared_ptr<QNetworkAccessManager> m_network = std::make_shared<QNetworkAccessManager>();
};

QByteArray grantBody(int n)
{
    return QStringLiteral(R"({"access_token":"at-%1","refresh_token":"rt-%1",)"
                          R"("session_id":"sid-%1","expires_in":3600,"token_type":"bearer"})")
        .arg(n)
        .toUtf8();
}

// One server the model may talk to: its OAuth pages and the part of the catalogue the tests
// look at (the user and the chat list); everything else of the catalogue answers 404, which the
// library keeps as that request's outcome.
struct ServerScript
{
    ServerDouble server;
    QString userID = u"user-1"_s;
    int nextGrant = 1;
    std::optional<ScriptedReply> tokenReply;

    ServerScript()
    {
        server.on("GET", OAuthClient::authorizePath).handle([](const RecordedRequest &request) {
            QUrlQuery query;
            query.addQueryItem(u"code"_s, u"code-1"_s);
            query.addQueryItem(u"state"_s, request.queryValue(u"state").value_or(QString()));
            QUrl callback(OAuthClient::redirectURI.toString());
            callback.setQuery(query);
            return ScriptedReply::redirect(302, callback.toEncoded());
        });
        server.on("POST", OAuthClient::tokenPath).handle([this](const RecordedRequest &) {
            if (tokenReply)
                return *tokenReply;
            return ScriptedReply::json(200, grantBody(nextGrant++));
        });
        server.on("POST", OAuthClient::revokePath).reply(ScriptedReply::status(200));
        server.on("GET", u"/api/v1/auths/").handle([this](const RecordedRequest &) {
            return ScriptedReply::json(
                200, QStringLiteral(R"({"id":"%1","email":"a@b.ru"})").arg(userID).toUtf8());
        });
        server.on("GET", u"/api/v1/chats/list")
            .reply(ScriptedReply::json(200, R"([{"id":"chat-1","title":"Первый"}])"));
    }

    ServerAddress address() const { return *ServerAddress::parse(server.baseUrl().toString()); }
    qsizetype requestCount(QStringView path) const { return server.requestsTo(path).size(); }
};

class AppModelFixture : public ::testing::Test
{
protected:
    static constexpr QStringView suite = u"ru.velmorix.mac.server";

    AppModelFixture() { clearStoredServer(); }
    ~AppModelFixture() override
    {
        model.reset();
        clearStoredServer();
    }

    static void clearStoredServer() { ServerSettings(suite.toString(), {}).save(std::nullopt); }

    AppModel::Dependencies dependencies(const ServerScript &launchServer)
    {
        const QStringList arguments{u"velmorix"_s, ServerSettings::launchArgument.toString(),
                                    launchServer.server.baseUrl().toString()};
        return AppModel::Dependencies{
            .server = ServerChoice(suite.toString(), arguments, [] { return QVariant(); }),
            .secrets = AppSecrets::keychain(vaults, AppSecrets::serviceName.toString()),
            .makeTransport =
                [] {
                    return std::make_shared<NetworkAccessTransport>(
                        NetworkAccessTransport::Proxy::None);
                },
            .makePresenter = [presenter = presenter] { return presenter; },
            .clock = [now = now] { return now; },
            .sleep = sleeper.sleeper(),
        };
    }

    AppModel &makeModel(const ServerScript &launchServer)
    {
        model = std::make_unique<AppModel>(dependencies(launchServer));
        return *model;
    }

    KeychainSessionStore sessionStore(const ServerScript &script)
    {
        return KeychainSessionStore(KeychainStore(vaults, AppSecrets::serviceName.toString()),
                                    script.address());
    }

    // A session of `script`'s server kept from an earlier launch; its access token has `left`
    // of validity.
    AuthSession storeSession(const ServerScript &script, std::chrono::seconds left = 3600s)
    {
        const AuthSession session{u"at-0"_s,         now.addSecs(left.count()),
                                  now.addSecs(-600), u"rt-0"_s,
                                  u"sid-0"_s,        std::nullopt};
        runToEnd(sessionStore(script).save(session));
        return session;
    }

    // The session is built: its first load has ended and the catalogue refreshes from now on.
    bool runUntilMainLoaded()
    {
        return runEventsUntil([this] {
            return model->screen() == AppModel::Screen::Main && model->library() &&
                   model->library()->isRefreshing();
        });
    }

    bool runUntilScreen(AppModel::Screen screen)
    {
        return runEventsUntil([this, screen] { return model->screen() == screen; });
    }

    // Lets every task that was cancelled unwind: a number of event-loop turns, whatever else
    // happens in them.
    static void runSomeTurns(int turns = 50)
    {
        int seen = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&seen] { ++seen; });
        tick.start(0);
        runEventsUntil([&seen, turns] { return seen >= turns; });
    }

    const QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc());
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = keychain](const QString &) { return backend; }};
    std::shared_ptr<BrowserPresenter> presenter = std::make_shared<BrowserPresenter>();
    FakeSleeper sleeper{FakeSleeper::Mode::Hold};
    std::unique_ptr<AppModel> model;
};

} // namespace
} // namespace velmorix::ui
