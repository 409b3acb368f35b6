#include "core/net/APIClient.h"

#include "core/async/CancellationError.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "core/net/AccessTokenProviding.h"
#include "core/net/NetworkAccessTransport.h"
#include "core/net/ServerSentEventParser.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stop_token>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {
namespace {

// Gives "token-1"; a refresh gives `renewed`, or the refused token back when there is none.
class ScriptedTokens final : public AccessTokenProviding
{
public:
    QCoro::Task<QString> accessToken(std::stop_token) override
    {
        if (signedOut)
            throw AccessTokenError();
        co_return u"token-1"_s;
    }

    QCoro::Task<QString> refreshAccessToken(QString rejected, std::stop_token) override
    {
        refused.append(rejected);
        co_return renewed.value_or(rejected);
    }

    bool signedOut = false;
    std::optional<QString> renewed;
    QStringList refused;
};

// How a call ended, taken apart outside the coroutine.
struct Outcome
{
    std::optional<APIError> apiError;
    bool cancelled = false;
    bool signedOut = false;
    bool otherError = false;

    bool failed() const { return apiError || cancelled || signedOut || otherError; }
    int serverStatus() const
    {
        return apiError && apiError->serverError() ? apiError->serverError()->status : 0;
    }
};

Outcome outcomeOf(std::exception_ptr error)
{
    Outcome outcome;
    if (!error)
        return outcome;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &failure) {
        outcome.apiError = failure;
    } catch (const CancellationError &) {
        outcome.cancelled = true;
    } catch (const AccessTokenError &) {
        outcome.signedOut = true;
    } catch (...) {
        outcome.otherError = true;
    }
    return outcome;
}

template <typename T>
std::pair<std::optional<T>, Outcome> run(QCoro::Task<T> task)
{
    try {
        return {runToEnd(std::move(task)), Outcome()};
    } catch (const TaskDidNotEnd &) {
        throw;
    } catch (...) {
        return {std::nullopt, outcomeOf(std::current_exception())};
    }
}

struct Drained
{
    std::vector<ServerSentEvent> events;
    std::exception_ptr error;
};

// Reads the stream to its end, or walks away from it after `limit` events.
QCoro::Task<Drained> drain(AsyncStream<ServerSentEvent> stream, std::size_t limit)
{
    Drained drained;
    try {
        while (drained.events.size() < limit) {
            std::optional<ServerSentEvent> event = co_await stream.next({});
            if (!event)
                break;
            drained.events.push_back(std::move(*event));
        }
    } catch (...) {
        drained.error = std::current_exception();
    }
    co_return drained;
}

Drained drainAll(AsyncStream<ServerSentEvent> stream)
{
    return runToEnd(drain(std::move(stream), std::numeric_limits<std::size_t>::max()));
}

ServerSentEvent event(QString name, QString data, std::optional<QString> id = std::nullopt)
{
    return ServerSentEvent{std::move(name), std::move(data), std::move(id)};
}

class APIClientTest : public ::testing::Test
{
protected:
    APIClient clientForClosedPort()
    {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            throw std::runtime_error("no free port");
        const quint16 port = closed.serverPort();
        closed.close();
        return APIClient(*ServerAddress::parse(u"http://127.0.0.1:%1"_s.arg(port)), tokens,
                         transport);
    }

    ServerDouble server;
    std::shared_ptr<ScriptedTokens> tokens = std::make_shared<ScriptedTokens>();
    std::shared_ptr<HTTPTransport> transport =
        std::make_shared<NetworkAccessTransport>(NetworkAccessTransport::Proxy::None);
    APIClient client = clientOf(server, tokens, transport);
};

TEST_F(APIClientTest, BuildsTheRequestOnTheWire)
{
    APIRequest request = APIRequest::get(u"api/v1/me/access"_s);
    request.timeout = std::chrono::duration<double>(2.5);

    const HTTPRequest bare = client.makeURLRequest(request, u"abc"_s, "application/json");

    EXPECT_EQ(bare.method, "GET");
    EXPECT_EQ(bare.url, server.url(u"/api/v1/me/access"));
    EXPECT_FALSE(bare.url.hasQuery());
    EXPECT_EQ(bare.header("Authorization"), "Bearer abc");
    EXPECT_EQ(bare.header("Accept"), "application/json");
    EXPECT_TRUE(bare.header("Content-Type").isNull());
    EXPECT_FALSE(bare.body);
    EXPECT_EQ(bare.timeout, 2500ms);
    EXPECT_EQ(client.makeURLRequest(APIRequest::get(u"/x"_s), u"abc"_s, "a").timeout,
              HTTPRequest::defaultTimeout);
}

TEST_F(APIClientTest, AGivenTimeOutReplacesTheDefaultWhateverItsValue)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, std::chrono::milliseconds> cases[] = {
        {2.5, 2500ms},
        {0.0001, 1ms},
        {0, 0ms},
        {-1, 0ms},
        {nan, 0ms},
        // Thirty days is longer than the transport's timer holds.
        {30 * 86400, HTTPRequest::longestTimeout},
        {infinity, HTTPRequest::longestTimeout},
    };
    for (const auto &[seconds, limit] : cases) {
        APIRequest request = APIRequest::get(u"/x"_s);
        request.timeout = std::chrono::duration<double>(seconds);
        EXPECT_EQ(client.makeURLRequest(request, u"abc"_s, "a").timeout, limit) << seconds;
    }
}

TEST_F(APIClientTest, ATimeOutOfZeroOrLessTimesOutAtOnceWithoutSending)
{
    server.on("GET", u"/x").reply(ScriptedReply::json(200, "{}"));
    for (const double seconds : {0.0, -5.0}) {
        APIRequest request = APIRequest::get(u"/x"_s);
        request.timeout = std::chrono::duration<double>(seconds);

        const Outcome sent = run(client.send(request, {})).second;
        const Outcome streamed = outcomeOf(drainAll(client.events(request)).error);

        for (const Outcome &outcome : {sent, streamed}) {
            ASSERT_TRUE(outcome.apiError) << seconds;
            EXPECT_EQ(outcome.apiError->connectionFailure(), ConnectionFailure::TimedOut)
                << seconds;
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(APIClientTest, SendsTokenAcceptAndNoContentTypeWithoutBody)
{
    server.on("GET", u"/api/v1/me/access").reply(ScriptedReply::json(200, R"({"ok":true})"));

    const auto [reply, outcome] = run(client.send(APIRequest::get(u"/api/v1/me/access"_s), {}));

    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(reply, JSONValue::object({{u"ok", true}}));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &received = server.requests().first();
    EXPECT_EQ(received.target, "/api/v1/me/access");
    EXPECT_EQ(received.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(received.header("Accept"), "application/json");
    EXPECT_FALSE(received.hasHeader("Content-Type"));
    EXPECT_TRUE(received.body.isEmpty());
}

TEST_F(APIClientTest, WritesJSONBodiesWithSortedKeysAndPlainSlashes)
{
    server.on("POST", u"/api/v1/things").reply(ScriptedReply::status(204));
    const JSONValue body = JSONValue::object({{u"b", 1}, {u"a", u"x/y"_s}});
    const APIRequest request =
        APIRequest::json(APIRequest::Method::Post, u"/api/v1/things"_s, body);
    const APIRequest nullRequest =
        APIRequest::json(APIRequest::Method::Post, u"/api/v1/things"_s, JSONValue());

    const auto [reply, outcome] = run(client.send(request, {}));
    run(client.send(nullRequest, {}));

    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(reply, JSONValue());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].body, R"({"a":"x/y","b":1})");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");
    EXPECT_EQ(server.requests()[1].body, "null");
    EXPECT_EQ(server.requests()[1].header("Content-Type"), "application/json");
}

TEST_F(APIClientTest, DecodesRepliesAndRefusesWhatIsNotJSON)
{
    struct Case
    {
        ScriptedReply reply;
        std::optional<JSONValue> expected;
    };
    const Case cases[] = {
        {ScriptedReply::status(204), JSONValue()},
        {ScriptedReply::json(200, "true"), JSONValue(true)},
        {ScriptedReply::json(200, "42"), JSONValue(42)},
        {ScriptedReply::json(200, R"("text")"), JSONValue(u"text"_s)},
        {ScriptedReply::json(299, "[]"), JSONValue::array({})},
        {ScriptedReply::text(200, "<html><body>proxy login</body></html>"), std::nullopt},
    };
    for (const Case &c : cases) {
        server.on("GET", u"/reply").reply(c.reply);

        const auto [reply, outcome] = run(client.send(APIRequest::get(u"/reply"_s), {}));

        if (c.expected) {
            EXPECT_FALSE(outcome.failed()) << c.reply.statusCode();
            EXPECT_EQ(reply, c.expected);
        } else {
            ASSERT_TRUE(outcome.apiError);
            EXPECT_TRUE(outcome.apiError->isMalformedResponse());
        }
    }
}

TEST_F(APIClientTest, RefusalsCarryTheServersMessage)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString message;
    };
    const Case cases[] = {
        {300, "", u"Сервер отклонил запрос (код 300)."_s},
        {404, "", u"Не найдено."_s},
        {422, R"({"detail":[{"msg":"field required","loc":["body"]}]})", u"field required"_s},
        {500, R"({"message":"  База недоступна  "})", u"База недоступна"_s},
        {502, "<html>Bad gateway</html>",
         u"Сервер временно недоступен (код 502). Повторите попытку позже."_s},
    };
    for (const Case &c : cases) {
        server.on("GET", u"/refused").reply(ScriptedReply::json(c.status, c.body));

        const auto [reply, outcome] = run(client.sendRaw(APIRequest::get(u"/refused"_s), {}));

        ASSERT_TRUE(outcome.apiError) << c.status;
        EXPECT_EQ(outcome.serverStatus(), c.status);
        EXPECT_EQ(outcome.apiError->errorDescription(), c.message);
    }
}

TEST_F(APIClientTest, GivesRawBodyAndHeadOfASuccess)
{
    const QByteArray bytes("\x89PNG\r\n\x1a\n\x00\x01", 10);
    server.on("GET", u"/file")
        .reply(ScriptedReply::status(200).withHeader("Content-Type", "image/png").withBody(bytes));

    const auto [response, outcome] = run(client.sendRaw(APIRequest::get(u"/file"_s), {}));

    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, bytes);
    EXPECT_EQ(response->head.header(u"content-type"), u"image/png"_s);
    EXPECT_EQ(server.requests().first().header("Accept"), "application/json");
}

struct RenewalCase
{
    const char *name;
    std::optional<QString> renewed;
    QList<ScriptedReply> replies;
    int requests;
    // 0 for a success.
    int finalStatus;
};

class APIClientRenewalTest : public APIClientTest, public ::testing::WithParamInterface<RenewalCase>
{};

TEST_P(APIClientRenewalTest, RenewsTheTokenOnceOnA401)
{
    const RenewalCase &c = GetParam();
    tokens->renewed = c.renewed;
    server.on("GET", u"/me").replies(c.replies);

    const auto [reply, outcome] = run(client.send(APIRequest::get(u"/me"_s), {}));
    Drained streamed = drainAll(client.events(APIRequest::get(u"/me"_s)));

    EXPECT_EQ(outcome.serverStatus(), c.finalStatus);
    EXPECT_EQ(outcomeOf(streamed.error).serverStatus(), c.finalStatus);
    EXPECT_EQ(tokens->refused, (QStringList{u"token-1"_s, u"token-1"_s}));
    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2 * c.requests);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const bool renewedAttempt = i % c.requests == 1;
        EXPECT_EQ(requests[i].header("Authorization"),
                  renewedAttempt ? QByteArray("Bearer " + c.renewed->toUtf8())
                                 : QByteArray("Bearer token-1"))
            << i;
    }
    if (c.finalStatus == 401) {
        ASSERT_TRUE(outcome.apiError);
        EXPECT_EQ(outcome.apiError->errorDescription(), u"Вход истёк. Войдите заново."_s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, APIClientRenewalTest,
    ::testing::Values(
        RenewalCase{
            "SameTokenEndsWithTheRefusal", std::nullopt, {ScriptedReply::json(401, "{}")}, 1, 401},
        // The repeated replies serve both the call and the stream: 401, success, 401, success.
        RenewalCase{"NewTokenIsTriedOnce",
                    u"token-2"_s,
                    {ScriptedReply::json(401, "{}"), ScriptedReply::json(200, "{}"),
                     ScriptedReply::json(401, "{}"), ScriptedReply::json(200, "{}")},
                    2,
                    0},
        RenewalCase{"ASecond401IsFinal", u"token-2"_s, {ScriptedReply::json(401, "{}")}, 2, 401}),
    [](const ::testing::TestParamInfo<RenewalCase> &info) { return std::string(info.param.name); });

TEST_F(APIClientTest, ASignedOutProviderFailsBeforeAnyRequest)
{
    tokens->signedOut = true;

    const auto [reply, outcome] = run(client.send(APIRequest::get(u"/me"_s), {}));
    const Drained streamed = drainAll(client.events(APIRequest::get(u"/me"_s)));

    EXPECT_TRUE(outcome.signedOut);
    EXPECT_TRUE(outcomeOf(streamed.error).signedOut);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(APIClientTest, LaysOutTheMultipartBodyByteForByte)
{
    const MultipartFile file{u"fi\"le"_s, u"отчёт\r\n.txt"_s, u"text/plain\r\nX-Evil: 1"_s,
                             QByteArray("a\0b\r\n", 5)};
    const std::map<QString, QString> fields{{u"b"_s, u"2 \"raw\""_s}, {u"a\nx"_s, u"один"_s}};

    const QByteArray body = APIClient::multipartBody(file, fields, "BOUNDARY");

    const QByteArray expected = "--BOUNDARY\r\n"
                                "Content-Disposition: form-data; name=\"a%0Ax\"\r\n"
                                "\r\n"
                                "один\r\n"
                                "--BOUNDARY\r\n"
                                "Content-Disposition: form-data; name=\"b\"\r\n"
                                "\r\n"
                                "2 \"raw\"\r\n"
                                "--BOUNDARY\r\n"
                                "Content-Disposition: form-data; name=\"fi%22le\"; "
                                "filename=\"отчёт%0D%0A.txt\"\r\n"
                                "Content-Type: text/plainX-Evil: 1\r\n"
                                "\r\n" +
                                QByteArray("a\0b\r\n", 5) +
                                "\r\n"
                                "--BOUNDARY--\r\n";
    EXPECT_EQ(body, expected);
    EXPECT_EQ(APIClient::multipartBody({u"f"_s, u"n"_s, u"t"_s, "x"}, {}, "B"),
              "--B\r\n"
              "Content-Disposition: form-data; name=\"f\"; filename=\"n\"\r\n"
              "Content-Type: t\r\n"
              "\r\n"
              "x\r\n"
              "--B--\r\n");
}

TEST_F(APIClientTest, UploadsWithAFreshBoundaryAndDecodesTheReply)
{
    server.on("POST", u"/api/v1/files/").reply(ScriptedReply::json(200, R"({"id":"f1"})"));
    const MultipartFile file{u"file"_s, u"a.png"_s, u"image/png"_s, QByteArray(3000, '\x07')};
    const std::map<QString, QString> fields{{u"purpose"_s, u"chat"_s}};

    const auto [first, outcome] =
        run(client.upload(u"/api/v1/files/"_s, {{u"process"_s, u"true"_s}}, file, fields, {}));
    run(client.upload(u"/api/v1/files/"_s, {}, file, fields, {}));

    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(first, JSONValue::object({{u"id", u"f1"_s}}));
    ASSERT_EQ(server.requests().size(), 2);
    QList<QByteArray> boundaries;
    for (const RecordedRequest &received : server.requests()) {
        const QByteArray contentType = received.header("Content-Type");
        const QByteArray prefix = "multipart/form-data; boundary=";
        ASSERT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
        const QByteArray boundary = contentType.sliced(prefix.size());
        EXPECT_EQ(boundary.size(), 45);
        EXPECT_TRUE(boundary.startsWith("velmorix-"));
        EXPECT_EQ(boundary.sliced(9), boundary.sliced(9).toUpper());
        EXPECT_EQ(received.body, APIClient::multipartBody(file, fields, boundary));
        EXPECT_EQ(received.header("Authorization"), "Bearer token-1");
        boundaries.append(boundary);
    }
    EXPECT_EQ(server.requests().first().queryValue(u"process"), u"true"_s);
    EXPECT_NE(boundaries[0], boundaries[1]);
}

TEST_F(APIClientTest, MapsTransportFailuresToConnectionFailures)
{
    server.on("GET", u"/stall").reply(ScriptedReply::stall());
    server.on("GET", u"/cut")
        .reply(ScriptedReply::status(200).dribbled({"0123456789", "abcdefghij"}).cutAfter(5));
    APIRequest stalled = APIRequest::get(u"/stall"_s);
    stalled.timeout = std::chrono::duration<double>(0.15);

    const Outcome unreachable =
        run(clientForClosedPort().send(APIRequest::get(u"/x"_s), {})).second;
    const Outcome timedOut = run(client.send(stalled, {})).second;
    const Outcome lost = run(client.send(APIRequest::get(u"/cut"_s), {})).second;
    const Outcome streamUnreachable =
        outcomeOf(drainAll(clientForClosedPort().events(APIRequest::get(u"/x"_s))).error);
    const Outcome streamTimedOut = outcomeOf(drainAll(client.events(stalled)).error);

    const std::pair<Outcome, ConnectionFailure> cases[] = {
        {unreachable, ConnectionFailure::Unreachable},
        {timedOut, ConnectionFailure::TimedOut},
        {lost, ConnectionFailure::Lost},
        {streamUnreachable, ConnectionFailure::Unreachable},
        {streamTimedOut, ConnectionFailure::TimedOut},
    };
    for (const auto &[outcome, failure] : cases) {
        ASSERT_TRUE(outcome.apiError);
        EXPECT_EQ(outcome.apiError->connectionFailure(), failure);
    }
    EXPECT_EQ(unreachable.apiError->errorDescription(), u"Не удалось связаться с сервером."_s);
    EXPECT_EQ(timedOut.apiError->errorDescription(),
              u"Сервер не ответил вовремя. Повторите попытку."_s);
}

TEST_F(APIClientTest, ACancelledCallIsSilent)
{
    server.on("GET", u"/stall").reply(ScriptedReply::stall());
    std::stop_source source;

    QCoro::Task<JSONValue> call = client.send(APIRequest::get(u"/stall"_s), source.get_token());
    ASSERT_TRUE(server.waitForRequests(1));
    source.request_stop();
    const Outcome outcome = run(std::move(call)).second;

    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.apiError);
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(APIClientTest, EventsSplitAcrossChunksArriveOnceEach)
{
    server.on("POST", u"/api/chat")
        .reply(ScriptedReply::status(200)
                   .withHeader("Content-Type", "text/event-stream")
                   .inChunks({"event: turn\nid: 7\ndata: {\"a\"", ":1}\r", "\n\r\n: ping\n\nda",
                              "ta: x\n", "\n", "data: tail\n"}));

    const Drained drained = drainAll(
        client.events(APIRequest::json(APIRequest::Method::Post, u"/api/chat"_s, JSONValue())));

    EXPECT_FALSE(drained.error);
    // The last event lacks its blank line and is never delivered.
    EXPECT_EQ(drained.events,
              (std::vector<ServerSentEvent>{event(u"turn"_s, u"{\"a\":1}"_s, u"7"_s),
                                            event(u"message"_s, u"x"_s, u"7"_s)}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("Accept"), "text/event-stream");
    EXPECT_EQ(server.requests().first().header("Authorization"), "Bearer token-1");
    EXPECT_EQ(server.requests().first().body, "null");
}

TEST_F(APIClientTest, EventsFedOneByteAtATimeArriveOnceEach)
{
    const QByteArray stream = "event: delta\ndata: Привет\r\n\r\nid: 1\ndata: {}\ndata: []\n\n";
    QList<QByteArray> bytes;
    for (const char byte : stream)
        bytes.append(QByteArray(1, byte));
    server.on("GET", u"/stream").reply(ScriptedReply::status(200).inChunks(bytes).pausing(1ms));

    const Drained drained = drainAll(client.events(APIRequest::get(u"/stream"_s)));

    EXPECT_FALSE(drained.error);
    EXPECT_EQ(drained.events,
              (std::vector<ServerSentEvent>{event(u"delta"_s, u"Привет"_s),
                                            event(u"message"_s, u"{}\n[]"_s, u"1"_s)}));
}

TEST_F(APIClientTest, ARefusedStreamEndsWithTheServersErrorAndNoEvent)
{
    server.on("GET", u"/stream")
        .reply(ScriptedReply::status(500)
                   .withHeader("Content-Type", "application/json")
                   .inChunks({"{\"detail\":", "\"data: x\\n\\nМодель недоступна\"}"}));

    const Drained drained = drainAll(client.events(APIRequest::get(u"/stream"_s)));

    EXPECT_TRUE(drained.events.empty());
    const Outcome outcome = outcomeOf(drained.error);
    ASSERT_TRUE(outcome.apiError);
    EXPECT_EQ(outcome.serverStatus(), 500);
    EXPECT_EQ(outcome.apiError->errorDescription(), u"data: x\n\nМодель недоступна"_s);
}

TEST_F(APIClientTest, OnlyTheRenewedAttemptsEventsAreDelivered)
{
    tokens->renewed = u"token-2"_s;
    server.on("GET", u"/stream")
        .replies({ScriptedReply::status(401).inChunks({"data: stale\n\n"}),
                  ScriptedReply::eventStream({SseEvent{.data = "fresh"}})});

    const Drained drained = drainAll(client.events(APIRequest::get(u"/stream"_s)));

    EXPECT_FALSE(drained.error);
    EXPECT_EQ(drained.events, std::vector<ServerSentEvent>{event(u"message"_s, u"fresh"_s)});
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer token-2");
    EXPECT_EQ(server.requests()[1].header("Accept"), "text/event-stream");
}

TEST_F(APIClientTest, KeepsOneMebibyteOfARefusalAndStillReadsItsMessage)
{
    // The JSON closes exactly at the end of the first MiB, and junk follows: only a body kept
    // to exactly 1 MiB parses, so the message proves both that the cap holds and that it is
    // not smaller.
    constexpr qsizetype mebibyte = 1024 * 1024;
    QByteArray body = R"({"detail":"Слишком длинный ответ")";
    body += QByteArray(mebibyte - 1 - body.size(), ' ') + '}';
    body += QByteArray(2 * mebibyte, 'x');
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < body.size(); at += 64 * 1024)
        pieces.append(body.sliced(at, 64 * 1024));
    server.on("GET", u"/stream")
        .reply(ScriptedReply::status(413)
                   .withHeader("Content-Type", "application/json")
                   .inChunks(pieces)
                   .pausing(0ms));

    const Drained drained = drainAll(client.events(APIRequest::get(u"/stream"_s)));

    const Outcome outcome = outcomeOf(drained.error);
    ASSERT_TRUE(outcome.apiError);
    EXPECT_EQ(outcome.serverStatus(), 413);
    EXPECT_EQ(outcome.apiError->errorDescription(), u"Слишком длинный ответ"_s);
}

TEST_F(APIClientTest, StoppingAfterTheFirstEventClosesTheConnection)
{
    server.on("GET", u"/stream")
        .reply(ScriptedReply::status(200)
                   .withHeader("Content-Type", "text/event-stream")
                   .inChunks({"data: one\n\n"})
                   .keptOpen());

    const Drained drained = runToEnd(drain(client.events(APIRequest::get(u"/stream"_s)), 1));

    EXPECT_EQ(drained.events, std::vector<ServerSentEvent>{event(u"message"_s, u"one"_s)});
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(APIClientTest, AnOversizedEventEndsTheStreamAsUnreadable)
{
    // One data line past the parser's bound, sent in 1 MiB chunks and never finished.
    const QByteArray piece(1024 * 1024, 'y');
    QList<QByteArray> pieces{"data: "};
    for (qsizetype sent = 0; sent <= ServerSentEventParser::maxLineBytes; sent += piece.size())
        pieces.append(piece);
    server.on("GET", u"/stream")
        .reply(ScriptedReply::status(200).inChunks(pieces).pausing(0ms).keptOpen());

    const Drained drained = drainAll(client.events(APIRequest::get(u"/stream"_s)));

    const Outcome outcome = outcomeOf(drained.error);
    ASSERT_TRUE(outcome.apiError);
    EXPECT_TRUE(outcome.apiError->isMalformedResponse());
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

} // namespace
} // namespace velmorix
