#pragma once

#include "core/async/AsyncMutex.h"
#include "core/async/AsyncStream.h"
#include "core/async/Clock.h"
#include "core/async/SharedTask.h"
#include "core/auth/AuthSession.h"
#include "core/auth/AuthState.h"
#include "core/auth/OAuthClient.h"
#include "core/net/AccessTokenProviding.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix {

class DeviceKey;
class SessionStoring;
class WebAuthenticationPresenting;

// Owns the user's session with one server: signs in through the browser, keeps the session in
// memory and in the session store, hands out access tokens and refreshes them one refresh at a
// time, revokes the session at sign-out and publishes the sign-in state to its observers.
//
// Lives on the main thread, made by create() only: each operation keeps the authenticator alive
// until it ends. Operations interleave wherever they wait, so every decision taken before a wait
// is checked again after it. Every change of the session and its store write run as one step
// under one lock, so the store always ends up holding what memory holds.
class Authenticator final : public AccessTokenProviding,
                            public std::enable_shared_from_this<Authenticator>
{
    struct Passkey
    {};

public:
    // Yields the installation's signing key when a refresh needs a device proof.
    using DeviceKeySource = std::function<QCoro::Task<DeviceKey>()>;

    // A token with this much validity left, or less, is refreshed before it is handed out.
    static constexpr std::chrono::seconds refreshMargin{60};
    // A token the server refuses sooner than this after it was issued is not refreshed again.
    static constexpr std::chrono::seconds freshTokenAge{10};

    static std::shared_ptr<Authenticator>
    create(OAuthClient oauth, std::shared_ptr<SessionStoring> store,
           std::shared_ptr<WebAuthenticationPresenting> presenter, DeviceKeySource deviceKey,
           Clock now);
    Authenticator(Passkey, OAuthClient oauth, std::shared_ptr<SessionStoring> store,
                  std::shared_ptr<WebAuthenticationPresenting> presenter, DeviceKeySource deviceKey,
                  Clock now);
    ~Authenticator() override;
    Authenticator(const Authenticator &) = delete;
    Authenticator &operator=(const Authenticator &) = delete;

    QCoro::Task<AuthState> authState();
    // The current state at once, then every published change; never fails, and ends only when
    // the authenticator goes.
    QCoro::Task<AsyncStream<AuthState>> addObserver();

    // Throws SignInError: AlreadyInProgress while another sign-in runs, the presenter's and the
    // OAuth client's failures unchanged, Presentation when no safe random values can be made,
    // Storage when the session could not be stored (its grant is then revoked).
    QCoro::Task<> signIn(std::stop_token stop);
    // Waits for a running refresh, ends the session here and revokes it at the server. Throws
    // the store's error, after doing all of that, when the stored session could not be removed:
    // it would come back at the next launch, so the sign-out is not complete.
    QCoro::Task<> signOut(std::stop_token stop);
    // Records the server's identifier of this device; from then on every refresh carries a
    // device proof. Throws AccessTokenError without a session, or the store's error (nothing
    // changes then).
    QCoro::Task<> bindDevice(QString deviceID);

    // Throws AccessTokenError without a usable session, APIError::connection when a needed
    // refresh did not reach the server and the token has expired, SignInError when the server
    // refused the refresh for another reason than an invalid grant.
    QCoro::Task<QString> accessToken(std::stop_token stop) override;
    QCoro::Task<QString> refreshAccessToken(QString rejected, std::stop_token stop) override;

private:
    AuthState currentState() const;
    void publishState();
    QCoro::Task<> loadIfNeeded();
    QCoro::Task<AuthSession> awaitRefresh(std::stop_token stop);
    QCoro::Task<AuthSession> performRefresh();
    QCoro::Task<> dropSession(AuthSession lost);
    static QCoro::Task<TokenGrant> requestRefreshGrant(OAuthClient oauth, QString refreshToken,
                                                       std::optional<DeviceProof> proof);
    // Runs on its own; failures are of no interest to anyone.
    static QCoro::Task<> revokeQuietly(OAuthClient oauth, QString refreshToken);

    const OAuthClient m_oauth;
    const std::shared_ptr<SessionStoring> m_store;
    const std::shared_ptr<WebAuthenticationPresenting> m_presenter;
    const DeviceKeySource m_deviceKey;
    const Clock m_now;

    std::optional<AuthSession> m_session;
    bool m_isLoaded = false;
    bool m_needsSignIn = false;
    bool m_isSigningIn = false;
    SharedTask<AuthSession> m_refresh;
    std::vector<StreamWriter<AuthState>> m_observers;
    std::optional<AuthState> m_lastPublished;
    // Held across each store operation together with the change of the session it belongs to.
    AsyncMutex m_storeLock;
};

} // namespace velmorix
