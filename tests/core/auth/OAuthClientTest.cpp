#include "core/auth/OAuthClient.h"

#include "core/async/CancellationError.h"
#include "core/auth/SignInError.h"
#include "core/net/NetworkAccessTransport.h"
#include "core/net/TransportError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

using Pairs = QList<std::pair<QString, QString>>;

// The pairs of a form body exactly as they went on the wire, decoded.
Pairs formPairs(const QByteArray &body)
{
    Pairs pairs;
    for (const QByteArray &item : body.split('&')) {
        const qsizetype equals = item.indexOf('=');
        pairs.append({QUrl::fromPercentEncoding(item.first(equals)),
                      QUrl::fromPercentEncoding(item.sliced(equals + 1))});
    }
    return pairs;
}

std::optional<SignInError> signInErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SignInError &error) {
        return error;
    }
    return std::nullopt;
}

// A transport whose every exchange fails with one Qt error before any reply.
class FailingTransport final : public HTTPTransport
{
public:
    explicit FailingTransport(QNetworkReply::NetworkError code) : m_code(code) {}

    QCoro::Task<HTTPResponse> send(HTTPRequest, std::stop_token) override { return failed(m_code); }
    AsyncStream<HTTPStreamPart> stream(HTTPRequest) override
    {
        auto [parts, writer] = AsyncStream<HTTPStreamPart>::create();
        writer.fail(std::make_exception_ptr(TransportError(m_code, {})));
        return std::move(parts);
    }

private:
    static QCoro::Task<HTTPResponse> failed(QNetworkReply::NetworkError code)
    {
        throw TransportError(code, {});
        co_return HTTPResponse();
    }

    QNetworkReply::NetworkError m_code;
};

const QByteArray grantBody =
    R"({"access_token":"at-1","refresh_token":"rt-1","session_id":"sid-1",)"
    R"("expires_in":3600,"token_type":"Bearer","scope":"ignored"})";

class OAuthClientTest : public ::testing::Test
{
protected:
    OAuthClient makeClient()
    {
        return clientOver(
            std::make_shared<NetworkAccessTransport>(NetworkAccessTransport::Proxy::None));
    }

    OAuthClient clientOver(std::shared_ptr<HTTPTransport> transport)
    {
        const auto address = ServerAddress::parse(server.baseUrl().toString());
        if (!address)
            throw std::runtime_error("the server double's address did not parse");
        return OAuthClient(*address, std::move(transport));
    }

    ServerDouble server;
    OAuthClient client = makeClient();
};

TEST_F(OAuthClientTest, BuildsTheAuthorizationAddress)
{
    const PKCE pkce(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s);
    const AuthorizationRequest request = client.authorizationRequest(pkce, u"state-1"_s);
    EXPECT_EQ(request.state, u"state-1"_s);
    EXPECT_EQ(request.pkce, pkce);
    EXPECT_EQ(request.url.scheme(), u"http"_s);
    EXPECT_EQ(request.url.port(), server.port());
    EXPECT_EQ(request.url.path(), u"/api/v1/oauth/authorize"_s);
    const Pairs expected{{u"response_type"_s, u"code"_s},
                         {u"client_id"_s, u"velmorix-desktop"_s},
                         {u"redirect_uri"_s, u"velmorix://oauth/callback"_s},
                         {u"state"_s, u"state-1"_s},
                         {u"code_challenge"_s, u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s},
                         {u"code_challenge_method"_s, u"S256"_s}};
    EXPECT_EQ(QUrlQuery(request.url).queryItems(QUrl::FullyDecoded), expected);
}

TEST_F(OAuthClientTest, ChecksTheCallbackInTheRightOrder)
{
    using Case = SignInError::Case;
    const struct
    {
        const char *url;
        std::optional<QString> code;
        std::optional<SignInError> error;
    } cases[] = {
        {"velmorix://oauth/callback?code=c-1&state=S", u"c-1"_s, {}},
        {"VELMORIX://OAUTH/callback?state=S&code=c-1", u"c-1"_s, {}},
        // Only percent escapes are decoded; the first item of a name counts.
        {"velmorix://oauth/callback?state=S&code=a+b%2B&code=other", u"a+b+"_s, {}},
        {"velmorix://oauth/Callback?state=S&code=c-1", {}, SignInError(Case::InvalidCallback)},
        {"velmorix://oauth/callback/?state=S&code=c-1", {}, SignInError(Case::InvalidCallback)},
        {"velmorix://evil/callback?state=S&code=c-1", {}, SignInError(Case::InvalidCallback)},
        {"https://oauth/callback?state=S&code=c-1", {}, SignInError(Case::InvalidCallback)},
        {"velmorix:/callback?state=S&code=c-1", {}, SignInError(Case::InvalidCallback)},
        {"velmorix://oauth/callback?code=c-1", {}, SignInError(Case::StateMismatch)},
        {"velmorix://oauth/callback?state=&code=c-1", {}, SignInError(Case::StateMismatch)},
        {"velmorix://oauth/callback?state=s&code=c-1", {}, SignInError(Case::StateMismatch)},
        // The state decides before an error answer is looked at.
        {"velmorix://oauth/callback?error=access_denied&state=T",
         {},
         SignInError(Case::StateMismatch)},
        {"velmorix://oauth/callback?error=access_denied&state=S",
         {},
         SignInError::denied(u"access_denied"_s, std::nullopt)},
        {"velmorix://oauth/callback?state=S&error=x&error_description=%D0%9D%D0%B5%D1%82%20"
         "%D0%B4%D0%BE%D1%81%D1%82%D1%83%D0%BF%D0%B0&code=c-1",
         {},
         SignInError::denied(u"x"_s, u"Нет доступа"_s)},
        {"velmorix://oauth/callback?state=S&code=", {}, SignInError(Case::MissingCode)},
        {"velmorix://oauth/callback?state=S", {}, SignInError(Case::MissingCode)},
    };
    for (const auto &c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        std::optional<QString> code;
        const std::optional<SignInError> error =
            signInErrorOf([&] { code = OAuthClient::callbackCode(url, u"S"); });
        EXPECT_EQ(code, c.code) << c.url;
        EXPECT_EQ(error, c.error) << c.url;
    }
}

TEST_F(OAuthClientTest, EncodesFormsWithOnlyUnreservedCharactersLiteral)
{
    const OAuthClient::FormPairs pairs{{u"a b"_s, u"x&y=z/w~v-u._é"_s}, {u"n"_s, u"+%"_s}};
    EXPECT_EQ(OAuthClient::formEncode(pairs),
              QByteArray("a%20b=x%26y%3Dz%2Fw~v-u._%C3%A9&n=%2B%25"));
}

TEST_F(OAuthClientTest, ReadsTokenResponsesStrictly)
{
    const auto grantOf = [](const char *body) {
        std::optional<TokenGrant> grant;
        const std::optional<SignInError> error =
            signInErrorOf([&] { grant = OAuthClient::readTokenResponse(QByteArray(body)); });
        if (error) {
            EXPECT_EQ(error->kind, SignInError::Case::InvalidResponse) << body;
        }
        return grant;
    };
    EXPECT_EQ(grantOf(grantBody.constData()), (TokenGrant{u"at-1"_s, 3600, u"rt-1"_s, u"sid-1"_s}));
    // Tokens are kept exactly as sent; the type's case does not matter.
    EXPECT_EQ(grantOf(R"({"access_token":" at 1\n","refresh_token":"rt","session_id":"s",)"
                      R"("expires_in":1,"token_type":"bEaReR"})"),
              (TokenGrant{u" at 1\n"_s, 1, u"rt"_s, u"s"_s}));

    const char *refused[] = {
        "not json",
        R"(["access_token"])",
        R"("access_token")",
        R"({"refresh_token":"rt","session_id":"s","expires_in":60,"token_type":"bearer"})",
        R"({"access_token":" \n","refresh_token":"rt","session_id":"s","expires_in":60,)"
        R"("token_type":"bearer"})",
        R"({"access_token":"at","refresh_token":7,"session_id":"s","expires_in":60,)"
        R"("token_type":"bearer"})",
        R"({"access_token":"at","refresh_token":"rt","expires_in":60,"token_type":"bearer"})",
        R"({"access_token":"at","refresh_token":"rt","session_id":"s","expires_in":0,)"
        R"("token_type":"bearer"})",
        R"({"access_token":"at","refresh_token":"rt","session_id":"s","expires_in":1.5,)"
        R"("token_type":"bearer"})",
        R"({"access_token":"at","refresh_token":"rt","session_id":"s","expires_in":"60",)"
        R"("token_type":"bearer"})",
        R"({"access_token":"at","refresh_token":"rt","session_id":"s","expires_in":60})",
        R"({"access_token":"at","refresh_token":"rt","session_id":"s","expires_in":60,)"
        R"("token_type":"mac"})",
    };
    for (const char *body : refused) {
        EXPECT_EQ(grantOf(body), std::nullopt) << body;
    }
}

TEST_F(OAuthClientTest, ExchangesTheCodeWithTheVerifier)
{
    server.on("POST", u"/api/v1/oauth/token").reply(ScriptedReply::json(200, grantBody));
    const TokenGrant grant = runToEnd(client.exchangeCode(u"c 1"_s, u"verifier-1"_s, {}));
    EXPECT_EQ(grant, (TokenGrant{u"at-1"_s, 3600, u"rt-1"_s, u"sid-1"_s}));

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_TRUE(request.rawQuery.isEmpty());
    EXPECT_EQ(request.body,
              "grant_type=authorization_code&code=c%201&redirect_uri=velmorix%3A%2F%2Foauth%2F"
              "callback&client_id=velmorix-desktop&code_verifier=verifier-1");
}

TEST_F(OAuthClientTest, SendsTheDeviceFieldsOnlyWithAProof)
{
    server.on("POST", u"/api/v1/oauth/token").reply(ScriptedReply::json(200, grantBody));
    runToEnd(client.refresh(u"rt-0"_s, std::nullopt, {}));
    runToEnd(client.refresh(u"rt-0"_s, DeviceProof{u"dev-1"_s, -42, u"sig_-"_s}, {}));

    ASSERT_EQ(server.requests().size(), 2);
    const Pairs common{{u"grant_type"_s, u"refresh_token"_s},
                       {u"refresh_token"_s, u"rt-0"_s},
                       {u"client_id"_s, u"velmorix-desktop"_s}};
    EXPECT_EQ(formPairs(server.requests().at(0).body), common);
    const Pairs device{{u"device_id"_s, u"dev-1"_s},
                       {u"device_ts"_s, u"-42"_s},
                       {u"device_signature"_s, u"sig_-"_s}};
    EXPECT_EQ(formPairs(server.requests().at(1).body), common + device);
}

TEST_F(OAuthClientTest, RevokesWithoutReadingTheReply)
{
    server.on("POST", u"/api/v1/oauth/revoke")
        .replies({ScriptedReply::text(200, "not json"), ScriptedReply::status(204)});
    runToEnd(client.revoke(u"rt-1"_s, {}));
    runToEnd(client.revoke(u"rt-2"_s, {}));
    ASSERT_EQ(server.requestsTo(u"/api/v1/oauth/revoke").size(), 2);
    EXPECT_EQ(server.requests().at(0).body, "token=rt-1&client_id=velmorix-desktop");
}

TEST_F(OAuthClientTest, TurnsRefusalsAndBrokenConnectionsIntoSignInErrors)
{
    using Case = SignInError::Case;
    const struct
    {
        const char *name;
        ScriptedReply reply;
        Case kind;
        QString code;
        QString text;
    } cases[] = {
        {"invalid grant",
         ScriptedReply::json(400, R"({"error":"invalid_grant","error_description":"expired"})"),
         Case::Rejected, u"invalid_grant"_s, u"Вход истёк. Войдите заново."_s},
        {"other refusal",
         ScriptedReply::json(400, R"({"error":"invalid_client"})"),
         Case::Rejected,
         u"invalid_client"_s,
         {}},
        {"empty 502", ScriptedReply::status(502), Case::Rejected, u"http_502"_s, {}},
        {"hang-up",
         ScriptedReply::hangUp(),
         Case::Connection,
         {},
         u"Соединение с сервером прервалось."_s},
    };
    for (const auto &c : cases) {
        server.on("POST", u"/api/v1/oauth/token").reply(c.reply);
        const std::optional<SignInError> error =
            signInErrorOf([&] { runToEnd(client.refresh(u"rt-1"_s, std::nullopt, {})); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind, c.kind) << c.name;
        EXPECT_EQ(error->code, c.code) << c.name;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(error->errorDescription(), c.text) << c.name;
        } else {
            EXPECT_TRUE(error->description.has_value()) << c.name;
        }
    }
}

TEST_F(OAuthClientTest, AStoppedRequestIsACancellationNotAFailure)
{
    server.on("POST", u"/api/v1/oauth/token").reply(ScriptedReply::stall());
    std::stop_source stop;
    // Runs up to the request at once.
    QCoro::Task<TokenGrant> exchange = client.exchangeCode(u"c"_s, u"v"_s, stop.get_token());
    ASSERT_TRUE(server.waitForRequests(1));
    stop.request_stop();
    EXPECT_THROW(runToEnd(std::move(exchange)), CancellationError);
}

// Qt reports a transfer aborted from outside the request (the transport going away) as
// cancelled: that is the caller's cancellation, never a sign-in failure to show.
TEST_F(OAuthClientTest, ACancelledTransferIsACancellationNotAConnectionFailure)
{
    enum class Ended { Cancelled, TimedOut, Other };
    const auto endOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const CancellationError &) {
            return Ended::Cancelled;
        } catch (const SignInError &error) {
            if (error.kind == SignInError::Case::Connection &&
                error.failure == ConnectionFailure::TimedOut)
                return Ended::TimedOut;
        } catch (...) {
        }
        return Ended::Other;
    };
    const std::pair<QNetworkReply::NetworkError, Ended> cases[] = {
        {QNetworkReply::OperationCanceledError, Ended::Cancelled},
        {QNetworkReply::TimeoutError, Ended::TimedOut},
    };
    for (const auto &[code, ended] : cases) {
        const OAuthClient failing = clientOver(std::make_shared<FailingTransport>(code));
        EXPECT_EQ(endOf([&] { runToEnd(failing.exchangeCode(u"c"_s, u"v"_s, {})); }), ended)
            << code;
        EXPECT_EQ(endOf([&] { runToEnd(failing.refresh(u"rt-1"_s, std::nullopt, {})); }), ended)
            << code;
        EXPECT_EQ(endOf([&] { runToEnd(failing.revoke(u"rt-1"_s, {})); }), ended) << code;
    }
}

TEST(SignInErrorTest, GivesEachCaseItsText)
{
    using Case = SignInError::Case;
    const struct
    {
        SignInError error;
        QString text;
    } cases[] = {
        {SignInError::denied(u"access_denied"_s, u"ignored"_s), u"В доступе отказано."_s},
        {SignInError::rejected(u"invalid_grant"_s, u"ignored"_s), u"Вход истёк. Войдите заново."_s},
        {SignInError::denied(u"server_error"_s, u"Сервер занят"_s), u"Сервер занят"_s},
        {SignInError::denied(u"server_error"_s, std::nullopt),
         u"Сервер отклонил вход (server_error)."_s},
        {SignInError::rejected(u"Invalid_Grant"_s, std::nullopt),
         u"Сервер отклонил вход (Invalid_Grant)."_s},
        {SignInError::connection(ConnectionFailure::Offline), u"Нет подключения к интернету."_s},
        {SignInError::connection(ConnectionFailure::TimedOut),
         u"Сервер не ответил вовремя. Повторите попытку."_s},
        {SignInError::connection(ConnectionFailure::Lost), u"Соединение с сервером прервалось."_s},
        {SignInError::connection(ConnectionFailure::Unreachable),
         u"Не удалось связаться с сервером."_s},
        {SignInError(Case::Cancelled), u"Вход отменён."_s},
        {SignInError(Case::InvalidCallback),
         u"Сервер вернул неожиданный ответ. Попробуйте войти ещё раз."_s},
        {SignInError(Case::StateMismatch),
         u"Ответ не относится к этому входу. Попробуйте войти ещё раз."_s},
        {SignInError(Case::MissingCode),
         u"Сервер вернул неожиданный ответ. Попробуйте войти ещё раз."_s},
        {SignInError(Case::InvalidResponse),
         u"Сервер прислал ответ, который не удалось прочитать."_s},
        {SignInError(Case::AlreadyInProgress), u"Вход уже выполняется."_s},
        {SignInError(Case::Storage), u"Не удалось сохранить вход в связке ключей."_s},
        {SignInError(Case::Presentation), u"Не удалось открыть окно входа."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.text);
    }
    EXPECT_NE(SignInError::denied(u"a"_s, std::nullopt),
              SignInError::rejected(u"a"_s, std::nullopt));
    EXPECT_NE(SignInError::connection(ConnectionFailure::Lost),
              SignInError::connection(ConnectionFailure::TimedOut));
}

} // namespace
} // namespace velmorix
