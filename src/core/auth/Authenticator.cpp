#include "core/auth/Authenticator.h"

#include "core/async/CancellationError.h"
#include "core/auth/DeviceKey.h"
#include "core/auth/SessionStoring.h"
#include "core/auth/SignInError.h"
#include "core/auth/WebAuthenticationPresenting.h"
#include "core/crypto/CryptoError.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <exception>
#include <utility>

namespace velmorix {

namespace {

template <typename Duration>
qint64 milliseconds(Duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

AuthSession sessionFrom(const TokenGrant &grant, const QDateTime &issuedAt,
                        std::optional<QString> deviceID)
{
    return AuthSession{grant.accessToken, issuedAt.addSecs(grant.expiresIn),
                       issuedAt,          grant.refreshToken,
                       grant.sessionID,   std::move(deviceID)};
}

} // namespace

std::shared_ptr<Authenticator>
Authenticator::create(OAuthClient oauth, std::shared_ptr<SessionStoring> store,
                      std::shared_ptr<WebAuthenticationPresenting> presenter,
                      DeviceKeySource deviceKey, Clock now)
{
    return std::make_shared<Authenticator>(Passkey(), std::move(oauth), std::move(store),
                                           std::move(presenter), std::move(deviceKey),
                                           std::move(now));
}

Authenticator::Authenticator(Passkey, OAuthClient oauth, std::shared_ptr<SessionStoring> store,
                             std::shared_ptr<WebAuthenticationPresenting> presenter,
                             DeviceKeySource deviceKey, Clock now)
    : m_oauth(std::move(oauth)), m_store(std::move(store)), m_presenter(std::move(presenter)),
      m_deviceKey(std::move(deviceKey)), m_now(std::move(now))
{}

Authenticator::~Authenticator() = default;

AuthState Authenticator::currentState() const
{
    if (m_session)
        return AuthState::signedIn({m_session->sessionID, m_session->deviceID});
    return m_needsSignIn ? AuthState::signInRequired() : AuthState::signedOut();
}

void Authenticator::publishState()
{
    const AuthState state = currentState();
    if (m_lastPublished && *m_lastPublished == state)
        return;
    m_lastPublished = state;
    std::erase_if(m_observers, [](const StreamWriter<AuthState> &observer) {
        return observer.stopToken().stop_requested();
    });
    for (const StreamWriter<AuthState> &observer : m_observers)
        observer.yield(state);
}

QCoro::Task<> Authenticator::loadIfNeeded()
{
    if (m_isLoaded)
        co_return;
    auto held = co_await m_storeLock.lock({});
    // Another caller may have loaded, or a sign-in installed a session, while this one waited.
    if (m_isLoaded)
        co_return;
    try {
        m_session = co_await m_store->load();
        m_isLoaded = true;
    } catch (const std::exception &) {
        // Read again at the next call.
        m_session.reset();
    }
    m_lastPublished = currentState();
}

QCoro::Task<AuthState> Authenticator::authState()
{
    const auto self = shared_from_this();
    co_await loadIfNeeded();
    co_return currentState();
}

QCoro::Task<AsyncStream<AuthState>> Authenticator::addObserver()
{
    const auto self = shared_from_this();
    co_await loadIfNeeded();
    auto [stream, writer] = AsyncStream<AuthState>::create();
    writer.yield(currentState());
    std::erase_if(m_observers, [](const StreamWriter<AuthState> &observer) {
        return observer.stopToken().stop_requested();
    });
    m_observers.push_back(std::move(writer));
    co_return std::move(stream);
}

QCoro::Task<> Authenticator::signIn(std::stop_token stop)
{
    const auto self = shared_from_this();
    if (m_isSigningIn)
        throw SignInError(SignInError::Case::AlreadyInProgress);
    m_isSigningIn = true;
    const auto done = qScopeGuard([this] { m_isSigningIn = false; });

    AuthorizationRequest request;
    try {
        request =
            m_oauth.authorizationRequest(PKCE(PKCE::generateVerifier()), OAuthClient::makeState());
    } catch (const CryptoError &) {
        // Never a sign-in with a guessable verifier or state.
        throw SignInError(SignInError::Case::Presentation);
    }
    const QUrl callback = co_await m_presenter->authenticate(
        request.url, OAuthClient::callbackScheme.toString(), stop);
    const QString code = OAuthClient::callbackCode(callback, request.state);
    const TokenGrant grant = co_await m_oauth.exchangeCode(code, request.pkce.verifier, stop);
    const AuthSession session = sessionFrom(grant, m_now(), std::nullopt);

    // Once stored, the session is installed whatever happens to the caller meanwhile: the store
    // and memory must not disagree.
    bool stored = false;
    std::optional<AuthSession> replaced;
    {
        auto held = co_await m_storeLock.lock(stop);
        try {
            co_await m_store->save(session);
            stored = true;
        } catch (const std::exception &) {
        }
        if (stored) {
            replaced = std::exchange(m_session, session);
            m_isLoaded = true;
            m_needsSignIn = false;
            publishState();
        }
    }
    if (!stored) {
        try {
            co_await m_oauth.revoke(grant.refreshToken, {});
        } catch (const std::exception &) {
        }
        throw SignInError(SignInError::Case::Storage);
    }
    // Nothing here holds the replaced session's refresh token any more: it would only stay live
    // at the server.
    if (replaced && replaced->refreshToken != session.refreshToken)
        revokeQuietly(m_oauth, replaced->refreshToken);
}

QCoro::Task<> Authenticator::signOut(std::stop_token stop)
{
    const auto self = shared_from_this();
    co_await loadIfNeeded();
    // So that the newest refresh token is the one revoked; a caller may start another refresh
    // while this one waits.
    while (m_refresh.isRunning()) {
        const SharedTask<AuthSession> refresh = m_refresh;
        try {
            co_await refresh.result(stop);
        } catch (const std::exception &) {
        }
        throwIfStopped(stop);
    }

    std::optional<AuthSession> ended;
    std::exception_ptr clearFailure;
    {
        auto held = co_await m_storeLock.lock(stop);
        ended = std::exchange(m_session, std::nullopt);
        m_needsSignIn = false;
        try {
            co_await m_store->clear();
        } catch (const std::exception &) {
            clearFailure = std::current_exception();
        }
        publishState();
    }
    if (ended) {
        try {
            co_await m_oauth.revoke(ended->refreshToken, stop);
        } catch (const std::exception &) {
        }
    }
    if (clearFailure)
        std::rethrow_exception(clearFailure);
}

QCoro::Task<> Authenticator::bindDevice(QString deviceID)
{
    const auto self = shared_from_this();
    co_await loadIfNeeded();
    auto held = co_await m_storeLock.lock({});
    if (!m_session)
        throw AccessTokenError();
    if (m_session->deviceID == deviceID)
        co_return;
    AuthSession bound = *m_session;
    bound.deviceID = std::move(deviceID);
    co_await m_store->save(bound);
    m_session = std::move(bound);
    publishState();
}

QCoro::Task<QString> Authenticator::accessToken(std::stop_token stop)
{
    const auto self = shared_from_this();
    co_await loadIfNeeded();
    throwIfStopped(stop);
    if (!m_session)
        throw AccessTokenError();
    // Copies throughout: QCoro moves from a non-const lvalue given to co_return, which would
    // empty the live session.
    if (m_now().msecsTo(m_session->accessTokenExpiresAt) > milliseconds(refreshMargin))
        co_return QString(m_session->accessToken);

    std::exception_ptr failure;
    try {
        const AuthSession refreshed = co_await awaitRefresh(stop);
        co_return refreshed.accessToken;
    } catch (const CancellationError &) {
        throw;
    } catch (const AccessTokenError &) {
        throw AccessTokenError();
    } catch (...) {
        failure = std::current_exception();
    }
    // Still valid for less than a minute: better than nothing.
    if (m_session && m_session->accessTokenExpiresAt > m_now())
        co_return QString(m_session->accessToken);
    std::rethrow_exception(failure);
}

QCoro::Task<QString> Authenticator::refreshAccessToken(QString rejected, std::stop_token stop)
{
    const auto self = shared_from_this();
    co_await loadIfNeeded();
    throwIfStopped(stop);
    if (!m_session)
        throw AccessTokenError();
    if (m_session->accessToken != rejected)
        co_return co_await accessToken(stop);
    // A token refused right after it was issued is not the token's fault; the caller then
    // gives up with the server's refusal.
    if (!m_refresh.isRunning() &&
        m_session->accessTokenIssuedAt.msecsTo(m_now()) < milliseconds(freshTokenAge))
        co_return QString(m_session->accessToken);
    const AuthSession refreshed = co_await awaitRefresh(stop);
    co_return refreshed.accessToken;
}

QCoro::Task<AuthSession> Authenticator::awaitRefresh(std::stop_token stop)
{
    if (!m_refresh.isRunning()) {
        // Its own operation: a waiter that gives up does not end it for the others.
        const auto refresh = SharedTask<AuthSession>::start(
            [self = shared_from_this()] { return self->performRefresh(); });
        // A refresh that failed before its first wait has already ended.
        if (refresh.isRunning())
            m_refresh = refresh;
        co_return co_await refresh.result(std::move(stop));
    }
    const SharedTask<AuthSession> refresh = m_refresh;
    co_return co_await refresh.result(std::move(stop));
}

QCoro::Task<AuthSession> Authenticator::performRefresh()
{
    const auto self = shared_from_this();
    // Before the waiters hear the outcome, so none of them joins a refresh that has ended.
    const auto done = qScopeGuard([this] { m_refresh = {}; });
    if (!m_session)
        throw AccessTokenError();
    const AuthSession refreshed = *m_session;

    std::optional<DeviceProof> proof;
    if (refreshed.deviceID) {
        bool proofFailed = false;
        try {
            const DeviceKey key = co_await m_deviceKey();
            proof = DeviceProof::make(*refreshed.deviceID, refreshed.refreshToken, key, m_now());
        } catch (const std::exception &) {
            proofFailed = true;
        }
        if (proofFailed) {
            co_await dropSession(refreshed);
            throw AccessTokenError();
        }
    }

    std::optional<TokenGrant> grant;
    std::exception_ptr failure;
    bool refused = false;
    try {
        grant = co_await requestRefreshGrant(m_oauth, refreshed.refreshToken, proof);
    } catch (const SignInError &error) {
        if (error.kind == SignInError::Case::Connection)
            failure = std::make_exception_ptr(APIError::connection(error.failure));
        else if (error.kind == SignInError::Case::Rejected && error.code == u"invalid_grant")
            refused = true;
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (refused) {
        co_await dropSession(refreshed);
        throw AccessTokenError();
    }
    if (failure)
        std::rethrow_exception(failure);

    auto held = co_await m_storeLock.lock({});
    if (!m_session || m_session->refreshToken != refreshed.refreshToken) {
        // Signed out, or replaced by a sign-in, while the request was out: the grant is not
        // kept, so it must not stay live at the server either.
        revokeQuietly(m_oauth, grant->refreshToken);
        if (!m_session)
            throw AccessTokenError();
        co_return AuthSession(*m_session);
    }
    const AuthSession next = sessionFrom(*grant, m_now(), m_session->deviceID);
    m_session = next;
    try {
        co_await m_store->save(next);
    } catch (const std::exception &) {
        // The session lives in memory only until the next refresh.
    }
    publishState();
    co_return next;
}

QCoro::Task<> Authenticator::dropSession(AuthSession lost)
{
    auto held = co_await m_storeLock.lock({});
    // A newer session installed meanwhile stays.
    if (!m_session || m_session->refreshToken != lost.refreshToken)
        co_return;
    m_session.reset();
    m_needsSignIn = true;
    try {
        co_await m_store->clear();
    } catch (const std::exception &) {
    }
    publishState();
}

QCoro::Task<TokenGrant> Authenticator::requestRefreshGrant(OAuthClient oauth, QString refreshToken,
                                                           std::optional<DeviceProof> proof)
{
    // The shared refresh goes on when a waiter gives up, so no waiter's stop reaches it.
    try {
        co_return co_await oauth.refresh(refreshToken, proof, {});
    } catch (const SignInError &error) {
        const bool transient = error.kind == SignInError::Case::Connection &&
                               (error.failure == ConnectionFailure::TimedOut ||
                                error.failure == ConnectionFailure::Lost);
        if (!transient)
            throw;
    }
    // The same proof, timestamp and signature: the form goes out again byte for byte.
    co_return co_await oauth.refresh(refreshToken, proof, {});
}

QCoro::Task<> Authenticator::revokeQuietly(OAuthClient oauth, QString refreshToken)
{
    try {
        co_await oauth.revoke(std::move(refreshToken), {});
    } catch (...) {
        // Detached: nothing may escape to the event loop.
    }
}

} // namespace velmorix
