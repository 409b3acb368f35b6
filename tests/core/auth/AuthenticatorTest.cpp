#include "core/auth/Authenticator.h"

#include "core/async/CancellationError.h"
#include "core/async/TaskHandle.h"
#include "core/auth/DeviceKey.h"
#include "core/auth/KeychainSessionStore.h"
#include "core/auth/SignInError.h"
#include "core/auth/WebAuthenticationPresenting.h"
#include "core/crypto/Base64URL.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "core/net/AwaitReply.h"
#include "core/net/NetworkAccessTransport.h"
#include "core/secrets/KeychainStore.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QTimeZone>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {
namespace {

// The real transport with a short inactivity time-out where a test needs one, so that a stalled
// server times the request out without a minute's wait.
class TimeoutTransport final : public HTTPTransport
{
public:
    std::optional<std::chrono::milliseconds> timeout;

    QCoro::Task<HTTPResponse> send(HTTPRequest request, std::stop_token stop) override
    {
        if (timeout)
            request.timeout = *timeout;
        return m_inner.send(std::move(request), std::move(stop));
    }
    AsyncStream<HTTPStreamPart> stream(HTTPRequest request) override
    {
        return m_inner.stream(std::move(request));
    }

private:
    NetworkAccessTransport m_inner{NetworkAccessTransport::Proxy::None};
};

// The user's browser: it opens the authorization address at the server double, which answers
// with a redirect to the program's scheme, and hands that address back as the callback. A
// browser of its own, not the program's transport.
class BrowserDouble final : public WebAuthenticationPresenting
{
public:
    BrowserDouble() { m_network->setProxy(QNetworkProxy::NoProxy); }

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, std::stop_token stop) override
    {
        return follow(m_network, std::move(url), std::move(callbackScheme), std::move(stop));
    }

private:
    static QCoro::Task<QUrl> follow(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                    QString callbackScheme, std::stop_token stop)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        const std::unique_ptr<QNetworkReply> reply(network->get(request));
        co_await awaitReply(reply.get(), std::move(stop));
        const QUrl callback(QString::fromUtf8(reply->rawHeader("Location")));
        if (callback.scheme() != callbackScheme)
            throw SignInError(SignInError::Case::Presentation);
        co_return callback;
    }

    std::shared_ptr<QNetworkAccessManager> m_network = std::make_shared<QNetworkAccessManager>();
};

QCoro::Task<DeviceKey> deviceKeyFrom(std::shared_ptr<std::optional<DeviceKey>> key)
{
    if (!*key)
        throw DeviceKey::Failure();
    co_return DeviceKey(**key);
}

QCoro::Task<> collect(AsyncStream<AuthState> stream, std::shared_ptr<std::vector<AuthState>> seen,
                      std::stop_token stop)
{
    while (std::optional<AuthState> state = co_await stream.next(stop))
        seen->push_back(*state);
}

QByteArray grantBody(int n, int expiresIn = 3600)
{
    return QStringLiteral(
               R"({"access_token":"at-%1","refresh_token":"rt-%1","session_id":"sid-%1",)"
               R"("expires_in":%2,"token_type":"bearer"})")
        .arg(n)
        .arg(expiresIn)
        .toUtf8();
}

QString formValue(const RecordedRequest &request, QStringView name)
{
    return QUrlQuery(QString::fromUtf8(request.body))
        .queryItemValue(name.toString(), QUrl::FullyDecoded);
}

AuthState signedIn(const QString &sessionID, std::optional<QString> deviceID = std::nullopt)
{
    return AuthState::signedIn({sessionID, std::move(deviceID)});
}

class AuthenticatorTest : public ::testing::Test
{
protected:
    AuthenticatorTest()
    {
        // Plays the authorization page: remembers the challenge and sends the browser back.
        server.on("GET", OAuthClient::authorizePath).handle([this](const RecordedRequest &request) {
            challenge = request.queryValue(u"code_challenge").value_or(QString());
            QUrlQuery query;
            query.addQueryItem(u"code"_s, u"code-1"_s);
            query.addQueryItem(u"state"_s, callbackState.value_or(
                                               request.queryValue(u"state").value_or(QString())));
            QUrl callback(u"velmorix://oauth/callback"_s);
            callback.setQuery(query);
            return ScriptedReply::redirect(302, callback.toEncoded());
        });
        // The code exchange checks the proof key; refreshes follow the test's script.
        server.on("POST", OAuthClient::tokenPath).handle([this](const RecordedRequest &request) {
            if (formValue(request, u"grant_type") == u"authorization_code") {
                const QString verifier = formValue(request, u"code_verifier");
                const QString expected = base64URLEncodedString(
                    QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
                if (formValue(request, u"code") != u"code-1" || expected != challenge)
                    return ScriptedReply::json(400, R"({"error":"invalid_grant"})");
                return ScriptedReply::json(200, grantBody(nextGrant++));
            }
            if (refreshReplies.isEmpty())
                return ScriptedReply::json(200, grantBody(nextGrant++));
            return refreshReplies.size() > 1 ? refreshReplies.takeFirst() : refreshReplies.first();
        });
        server.on("POST", OAuthClient::revokePath).reply(ScriptedReply::status(200));
    }

    std::shared_ptr<Authenticator> makeAuthenticator()
    {
        const auto address = ServerAddress::parse(server.baseUrl().toString());
        if (!address)
            throw std::runtime_error("the server double's address did not parse");
        return Authenticator::create(
            OAuthClient(*address, transport), store, std::make_shared<BrowserDouble>(),
            [key = deviceKey] { return deviceKeyFrom(key); }, [clock = clock] { return *clock; });
    }

    std::shared_ptr<Authenticator> authenticator()
    {
        if (!m_authenticator)
            m_authenticator = makeAuthenticator();
        return m_authenticator;
    }

    // A stored session whose access token has `left` of validity, issued `age` ago.
    AuthSession storeSession(std::chrono::seconds left, std::chrono::seconds age = 600s,
                             std::optional<QString> deviceID = std::nullopt)
    {
        const AuthSession session{
            u"at-0"_s,  clock->addSecs(left.count()), clock->addSecs(-age.count()), u"rt-0"_s,
            u"sid-0"_s, std::move(deviceID)};
        runToEnd(store->save(session));
        return session;
    }

    std::optional<AuthSession> stored() { return runToEnd(store->load()); }

    std::shared_ptr<std::vector<AuthState>> observe()
    {
        auto seen = std::make_shared<std::vector<AuthState>>();
        observation = TaskHandle::start([seen, stream = runToEnd(authenticator()->addObserver())](
                                            std::stop_token stop) mutable {
            return collect(std::move(stream), seen, std::move(stop));
        });
        return seen;
    }

    bool sawStates(const std::shared_ptr<std::vector<AuthState>> &seen,
                   const std::vector<AuthState> &expected)
    {
        runEventsUntil([&] { return seen->size() >= expected.size(); });
        return *seen == expected;
    }

    QList<RecordedRequest> tokenRequests() const
    {
        return server.requestsTo(OAuthClient::tokenPath);
    }

    ServerDouble server;
    QString challenge;
    std::optional<QString> callbackState;
    int nextGrant = 1;
    QList<ScriptedReply> refreshReplies;

    std::shared_ptr<MemoryKeychain> memory = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = memory](const QString &) { return backend; }};
    KeychainStore keychain{vaults, u"velmorix.test.authenticator"_s};
    std::shared_ptr<KeychainSessionStore> store =
        std::make_shared<KeychainSessionStore>(keychain, *ServerAddress::parse(u"chat.example.ru"));
    std::shared_ptr<QDateTime> clock =
        std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc()));
    std::shared_ptr<std::optional<DeviceKey>> deviceKey =
        std::make_shared<std::optional<DeviceKey>>(DeviceKey::makeSoftware());
    std::shared_ptr<TimeoutTransport> transport = std::make_shared<TimeoutTransport>();

private:
    std::shared_ptr<Authenticator> m_authenticator;

protected:
    TaskHandle observation;
};

TEST_F(AuthenticatorTest, SignsInFromTheAuthorizationAddressToAStoredSession)
{
    const auto seen = observe();
    runToEnd(authenticator()->signIn({}));

    // The browser went to the authorization page with a challenge the exchange's verifier meets.
    ASSERT_EQ(server.requestsTo(OAuthClient::authorizePath).size(), 1);
    ASSERT_EQ(tokenRequests().size(), 1);
    EXPECT_EQ(formValue(tokenRequests().first(), u"grant_type"), u"authorization_code"_s);
    EXPECT_EQ(stored(), (AuthSession{u"at-1"_s, clock->addSecs(3600), *clock, u"rt-1"_s, u"sid-1"_s,
                                     std::nullopt}));
    EXPECT_TRUE(sawStates(seen, {AuthState::signedOut(), signedIn(u"sid-1"_s)}));

    // The new token is handed out from memory.
    EXPECT_EQ(runToEnd(authenticator()->accessToken({})), u"at-1"_s);
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-1"_s));
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(AuthenticatorTest, RefusesACallbackWithAnotherState)
{
    callbackState = u"forged-state"_s;
    try {
        runToEnd(authenticator()->signIn({}));
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const SignInError &error) {
        EXPECT_EQ(error.kind, SignInError::Case::StateMismatch);
    }
    EXPECT_TRUE(tokenRequests().isEmpty());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(runToEnd(authenticator()->authState()), AuthState::signedOut());
}

TEST_F(AuthenticatorTest, ConcurrentCallersShareOneRefresh)
{
    storeSession(30s);
    refreshReplies = {ScriptedReply::json(200, grantBody(2)).keptOpen()};
    std::vector<QCoro::Task<QString>> callers;
    for (int i = 0; i < 10; ++i)
        callers.push_back(authenticator()->accessToken({}));
    // One more caller gives up while the refresh is out; that must not end it for the others.
    std::stop_source impatient;
    QCoro::Task<QString> cancelled = authenticator()->accessToken(impatient.get_token());
    ASSERT_TRUE(server.waitForRequests(1));
    impatient.request_stop();
    EXPECT_THROW(runToEnd(std::move(cancelled)), CancellationError);
    server.finishOpenStreams();

    for (QCoro::Task<QString> &caller : callers) {
        EXPECT_EQ(runToEnd(std::move(caller)), u"at-2"_s);
    }
    EXPECT_EQ(tokenRequests().size(), 1);
    EXPECT_EQ(stored()->refreshToken, u"rt-2"_s);
    EXPECT_EQ(runToEnd(authenticator()->accessToken({})), u"at-2"_s);
    EXPECT_EQ(tokenRequests().size(), 1);
}

TEST_F(AuthenticatorTest, RefreshesOnlyTokensNearTheirEnd)
{
    const struct
    {
        std::chrono::seconds left;
        bool refreshes;
    } cases[] = {{61s, false}, {60s, true}};
    for (const auto &c : cases) {
        const auto fresh = makeAuthenticator();
        storeSession(c.left);
        const qsizetype before = tokenRequests().size();
        const QString token = runToEnd(fresh->accessToken({}));
        EXPECT_EQ(tokenRequests().size() - before, c.refreshes ? 1 : 0) << c.left.count();
        EXPECT_EQ(token == u"at-0", !c.refreshes) << c.left.count();
    }
}

TEST_F(AuthenticatorTest, ARejectedTokenIsRefreshedUnlessJustIssued)
{
    const struct
    {
        const char *name;
        QString rejected;
        std::chrono::seconds age;
        QString expected;
        qsizetype requests;
    } cases[] = {
        {"issued 5 s ago", u"at-0"_s, 5s, u"at-0"_s, 0},
        {"issued 10 s ago", u"at-0"_s, 10s, u"at-1"_s, 1},
        {"already replaced", u"at-old"_s, 5s, u"at-0"_s, 0},
    };
    for (const auto &c : cases) {
        const auto fresh = makeAuthenticator();
        nextGrant = 1;
        storeSession(3600s, c.age);
        const qsizetype before = tokenRequests().size();
        EXPECT_EQ(runToEnd(fresh->refreshAccessToken(c.rejected, {})), c.expected) << c.name;
        EXPECT_EQ(tokenRequests().size() - before, c.requests) << c.name;
    }
}

TEST_F(AuthenticatorTest, RetriesATimedOutRefreshOnceWithTheSameForm)
{
    storeSession(30s, 600s, u"dev-1"_s);
    transport->timeout = 200ms;
    refreshReplies = {ScriptedReply::stall(), ScriptedReply::json(200, grantBody(2))};
    EXPECT_EQ(runToEnd(authenticator()->accessToken({})), u"at-2"_s);

    const QList<RecordedRequest> sent = tokenRequests();
    ASSERT_EQ(sent.size(), 2);
    // Byte for byte: the device proof is not made again (a new signature would differ).
    EXPECT_EQ(sent.at(0).body, sent.at(1).body);
    EXPECT_EQ(formValue(sent.at(0), u"device_id"), u"dev-1"_s);
    EXPECT_EQ(formValue(sent.at(0), u"device_ts"), QString::number(clock->toSecsSinceEpoch()));
    EXPECT_EQ(stored()->deviceID, u"dev-1"_s);
}

TEST_F(AuthenticatorTest, TwoTimeOutsLeaveTheSessionAndItsStillValidToken)
{
    storeSession(30s);
    transport->timeout = 200ms;
    refreshReplies = {ScriptedReply::stall()};
    try {
        runToEnd(authenticator()->refreshAccessToken(u"at-0"_s, {}));
        ADD_FAILURE() << "the refresh succeeded";
    } catch (const APIError &error) {
        EXPECT_EQ(error.connectionFailure(), ConnectionFailure::TimedOut);
    }
    EXPECT_EQ(tokenRequests().size(), 2);
    // Less than a minute left: a refresh is tried, and the old token still serves.
    EXPECT_EQ(runToEnd(authenticator()->accessToken({})), u"at-0"_s);
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-0"_s));
    EXPECT_EQ(stored()->refreshToken, u"rt-0"_s);
}

TEST_F(AuthenticatorTest, AnInvalidGrantClearsTheSessionAndAsksForSignIn)
{
    storeSession(30s);
    refreshReplies = {ScriptedReply::json(400, R"({"error":"invalid_grant"})")};
    const auto seen = observe();
    EXPECT_THROW(runToEnd(authenticator()->accessToken({})), AccessTokenError);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_TRUE(sawStates(seen, {signedIn(u"sid-0"_s), AuthState::signInRequired()}));

    EXPECT_THROW(runToEnd(authenticator()->accessToken({})), AccessTokenError);
    EXPECT_EQ(tokenRequests().size(), 1);
}

TEST_F(AuthenticatorTest, AMissingDeviceKeyAsksForSignIn)
{
    storeSession(30s, 600s, u"dev-1"_s);
    deviceKey->reset();
    EXPECT_THROW(runToEnd(authenticator()->accessToken({})), AccessTokenError);
    EXPECT_TRUE(tokenRequests().isEmpty());
    EXPECT_EQ(runToEnd(authenticator()->authState()), AuthState::signInRequired());
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(AuthenticatorTest, OtherRefusalsKeepTheSession)
{
    storeSession(3600s);
    refreshReplies = {ScriptedReply::json(400, R"({"error":"invalid_client"})")};
    try {
        runToEnd(authenticator()->refreshAccessToken(u"at-0"_s, {}));
        ADD_FAILURE() << "the refresh succeeded";
    } catch (const SignInError &error) {
        EXPECT_EQ(error.code, u"invalid_client"_s);
    }
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-0"_s));
    EXPECT_TRUE(stored().has_value());
}

TEST_F(AuthenticatorTest, SigningOutDuringARefreshRevokesTheNewToken)
{
    storeSession(30s);
    refreshReplies = {ScriptedReply::json(200, grantBody(2)).keptOpen()};
    const auto seen = observe();
    QCoro::Task<QString> refreshing = authenticator()->accessToken({});
    ASSERT_TRUE(server.waitForRequests(1));
    QCoro::Task<> signingOut = authenticator()->signOut({});
    server.finishOpenStreams();

    EXPECT_EQ(runToEnd(std::move(refreshing)), u"at-2"_s);
    runToEnd(std::move(signingOut));
    const QList<RecordedRequest> revoked = server.requestsTo(OAuthClient::revokePath);
    ASSERT_EQ(revoked.size(), 1);
    EXPECT_EQ(formValue(revoked.first(), u"token"), u"rt-2"_s);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_TRUE(
        sawStates(seen, {signedIn(u"sid-0"_s), signedIn(u"sid-2"_s), AuthState::signedOut()}));
    EXPECT_THROW(runToEnd(authenticator()->accessToken({})), AccessTokenError);
}

TEST_F(AuthenticatorTest, ASignOutThatCannotClearTheStoreSaysSo)
{
    storeSession(3600s);
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-0"_s));
    memory->writeFailures[u"secrets"_s] = -25293;
    EXPECT_THROW(runToEnd(authenticator()->signOut({})), KeychainStore::Failure);
    // Ended here and at the server all the same.
    EXPECT_EQ(runToEnd(authenticator()->authState()), AuthState::signedOut());
    ASSERT_EQ(server.requestsTo(OAuthClient::revokePath).size(), 1);
    EXPECT_EQ(formValue(server.requestsTo(OAuthClient::revokePath).first(), u"token"), u"rt-0"_s);
}

TEST_F(AuthenticatorTest, ANewSignInRevokesTheSessionItReplaces)
{
    storeSession(3600s);
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-0"_s));
    runToEnd(authenticator()->signIn({}));
    EXPECT_EQ(stored()->refreshToken, u"rt-1"_s);
    // Authorization, code exchange, revocation.
    ASSERT_TRUE(server.waitForRequests(3));
    const QList<RecordedRequest> revoked = server.requestsTo(OAuthClient::revokePath);
    ASSERT_EQ(revoked.size(), 1);
    EXPECT_EQ(formValue(revoked.first(), u"token"), u"rt-0"_s);
}

TEST_F(AuthenticatorTest, AGrantThatArrivesAfterANewSignInIsRevokedNotKept)
{
    storeSession(30s);
    nextGrant = 5;
    refreshReplies = {ScriptedReply::json(200, grantBody(2)).keptOpen()};
    QCoro::Task<QString> refreshing = authenticator()->accessToken({});
    ASSERT_TRUE(server.waitForRequests(1));
    runToEnd(authenticator()->signIn({}));
    server.finishOpenStreams();

    // The caller gets the new sign-in's token; the late grant goes nowhere but the server.
    EXPECT_EQ(runToEnd(std::move(refreshing)), u"at-5"_s);
    EXPECT_EQ(stored()->refreshToken, u"rt-5"_s);
    // Refresh, authorization, code exchange and the two revocations.
    ASSERT_TRUE(server.waitForRequests(5));
    QStringList revoked;
    for (const RecordedRequest &request : server.requestsTo(OAuthClient::revokePath))
        revoked.append(formValue(request, u"token"));
    revoked.sort();
    EXPECT_EQ(revoked, (QStringList{u"rt-0"_s, u"rt-2"_s}));
}

TEST_F(AuthenticatorTest, AFailedSaveAtSignInRevokesTheGrant)
{
    memory->writeFailures[u"secrets"_s] = -25293;
    try {
        runToEnd(authenticator()->signIn({}));
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const SignInError &error) {
        EXPECT_EQ(error.kind, SignInError::Case::Storage);
    }
    ASSERT_EQ(server.requestsTo(OAuthClient::revokePath).size(), 1);
    EXPECT_EQ(formValue(server.requestsTo(OAuthClient::revokePath).first(), u"token"), u"rt-1"_s);
    EXPECT_EQ(runToEnd(authenticator()->authState()), AuthState::signedOut());
}

TEST_F(AuthenticatorTest, ABoundDeviceProvesEachRefresh)
{
    storeSession(3600s);
    const auto seen = observe();
    runToEnd(authenticator()->bindDevice(u"dev-9"_s));
    EXPECT_EQ(stored()->deviceID, u"dev-9"_s);
    EXPECT_TRUE(sawStates(seen, {signedIn(u"sid-0"_s), signedIn(u"sid-0"_s, u"dev-9"_s)}));

    EXPECT_EQ(runToEnd(authenticator()->refreshAccessToken(u"at-0"_s, {})), u"at-1"_s);
    ASSERT_EQ(tokenRequests().size(), 1);
    EXPECT_EQ(formValue(tokenRequests().first(), u"device_id"), u"dev-9"_s);
    EXPECT_EQ(formValue(tokenRequests().first(), u"device_signature").size(), 86);
}

TEST_F(AuthenticatorTest, RunsOneSignInAtATime)
{
    QCoro::Task<> first = authenticator()->signIn({});
    try {
        runToEnd(authenticator()->signIn({}));
        ADD_FAILURE() << "a second sign-in started";
    } catch (const SignInError &error) {
        EXPECT_EQ(error.errorDescription(), u"Вход уже выполняется."_s);
    }
    runToEnd(std::move(first));
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-1"_s));
    EXPECT_EQ(server.requestsTo(OAuthClient::authorizePath).size(), 1);
}

TEST_F(AuthenticatorTest, AFailedStoreReadIsTriedAgainLater)
{
    storeSession(3600s);
    memory->readFailures[u"secrets"_s] = -25293;
    // A fresh vault, so the read reaches the failing keychain.
    KeychainVaultRegistry otherVaults{[backend = memory](const QString &) { return backend; }};
    store = std::make_shared<KeychainSessionStore>(
        KeychainStore(otherVaults, u"velmorix.test.authenticator"_s),
        *ServerAddress::parse(u"chat.example.ru"));
    EXPECT_EQ(runToEnd(authenticator()->authState()), AuthState::signedOut());
    memory->readFailures.clear();
    EXPECT_EQ(runToEnd(authenticator()->authState()), signedIn(u"sid-0"_s));
}

} // namespace
} // namespace velmorix
