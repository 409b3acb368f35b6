#include "core/net/NetworkAccessTransport.h"

#include "core/async/CancellationError.h"
#include "core/net/TransportError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {
namespace {

struct Collected
{
    std::vector<HTTPStreamPart> parts;
    std::exception_ptr error;

    std::vector<const HTTPResponseHead *> heads() const
    {
        std::vector<const HTTPResponseHead *> out;
        for (const HTTPStreamPart &part : parts) {
            if (const HTTPResponseHead *head = part.headValue())
                out.push_back(head);
        }
        return out;
    }

    QByteArray body() const
    {
        QByteArray out;
        for (const HTTPStreamPart &part : parts) {
            if (const QByteArray *chunk = part.bodyValue())
                out += *chunk;
        }
        return out;
    }

    // Where each head lies among the parts.
    std::vector<std::size_t> headPositions() const
    {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].headValue() != nullptr)
                out.push_back(i);
        }
        return out;
    }
};

QCoro::Task<Collected> collect(AsyncStream<HTTPStreamPart> stream, std::stop_token stop)
{
    Collected collected;
    try {
        while (std::optional<HTTPStreamPart> part = co_await stream.next(stop))
            collected.parts.push_back(std::move(*part));
    } catch (...) {
        collected.error = std::current_exception();
    }
    co_return collected;
}

// Reads the head and walks away from the stream.
QCoro::Task<std::optional<HTTPStreamPart>> firstPart(AsyncStream<HTTPStreamPart> stream)
{
    co_return co_await stream.next({});
}

template <typename T>
std::optional<QNetworkReply::NetworkError> transportErrorOf(QCoro::Task<T> task)
{
    try {
        runToEnd(std::move(task));
    } catch (const TransportError &error) {
        return error.code;
    }
    return std::nullopt;
}

std::optional<QNetworkReply::NetworkError> transportErrorOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const TransportError &failure) {
        return failure.code;
    }
    return std::nullopt;
}

enum class Outcome { Success, Cancelled, OtherError };

template <typename T>
QCoro::Task<Outcome> outcomeOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const CancellationError &) {
        co_return Outcome::Cancelled;
    } catch (...) {
        co_return Outcome::OtherError;
    }
    co_return Outcome::Success;
}

class NetworkAccessTransportTest : public ::testing::Test
{
protected:
    HTTPRequest request(QStringView path, QByteArray method = "GET")
    {
        HTTPRequest out;
        out.method = std::move(method);
        out.url = server.url(path);
        return out;
    }

    ServerDouble server;
    NetworkAccessTransport transport{NetworkAccessTransport::Proxy::None};
};

TEST_F(NetworkAccessTransportTest, SendsTheRequestAsGivenAndGivesHeadAndBody)
{
    server.on("POST", u"/echo")
        .reply(ScriptedReply::json(201, R"({"ok":true})").withHeader("X-Request-Id", "r-1"));
    HTTPRequest outgoing = request(u"/echo", "POST");
    outgoing.setHeader("Authorization", "Bearer t");
    outgoing.setHeader("Content-Type", "application/json");
    outgoing.body = R"({"a":1})";

    const HTTPResponse response = runToEnd(transport.send(outgoing, {}));

    EXPECT_EQ(response.head.status, 201);
    EXPECT_EQ(response.body, R"({"ok":true})");
    // Names are kept lower-cased.
    EXPECT_EQ(response.head.headers.at(u"content-type"_s), u"application/json"_s);
    EXPECT_EQ(response.head.headers.at(u"x-request-id"_s), u"r-1"_s);
    EXPECT_EQ(response.head.header(u"X-Request-ID"), u"r-1"_s);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &received = server.requests().first();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.header("Authorization"), "Bearer t");
    EXPECT_EQ(received.header("Content-Type"), "application/json");
    EXPECT_EQ(received.body, R"({"a":1})");
}

TEST_F(NetworkAccessTransportTest, ReturnsARedirectInsteadOfFollowingIt)
{
    server.on("GET", u"/moved")
        .reply(ScriptedReply::redirect(302, server.url(u"/target").toEncoded())
                   .withHeader("Content-Type", "text/plain")
                   .withBody("see /target"));
    server.on("GET", u"/target").reply(ScriptedReply::text(200, "followed"));

    const HTTPResponse sent = runToEnd(transport.send(request(u"/moved"), {}));
    const Collected streamed = runToEnd(collect(transport.stream(request(u"/moved")), {}));

    EXPECT_EQ(sent.head.status, 302);
    EXPECT_EQ(sent.body, "see /target");
    EXPECT_EQ(sent.head.header(u"location"), server.url(u"/target").toString());
    EXPECT_FALSE(streamed.error);
    ASSERT_EQ(streamed.heads().size(), 1u);
    EXPECT_EQ(streamed.heads().front()->status, 302);
    EXPECT_EQ(streamed.body(), "see /target");
    EXPECT_TRUE(server.requestsTo(u"/target").isEmpty());
    EXPECT_EQ(server.requestsTo(u"/moved").size(), 2);
}

TEST_F(NetworkAccessTransportTest, NeverSendsBackACookieTheServerSet)
{
    server.on("GET", u"/login")
        .reply(ScriptedReply::text(200, "hi")
                   .withHeader("Set-Cookie", "session=abc; Path=/")
                   .withHeader("Set-Cookie", "other=1; Path=/; Max-Age=3600"));
    server.on("GET", u"/next").reply(ScriptedReply::text(200, "again"));

    runToEnd(transport.send(request(u"/login"), {}));
    runToEnd(transport.send(request(u"/next"), {}));
    runToEnd(collect(transport.stream(request(u"/next")), {}));

    ASSERT_EQ(server.requests().size(), 3);
    for (const RecordedRequest &received : server.requests()) {
        EXPECT_FALSE(received.hasHeader("Cookie")) << received.header("Cookie").toStdString();
    }
}

TEST_F(NetworkAccessTransportTest, StreamsTheHeadThenEachChunkInOrder)
{
    const QList<QByteArray> pieces{"first ", "second ", "third"};
    server.on("GET", u"/stream").reply(ScriptedReply::status(200).inChunks(pieces));

    const Collected collected = runToEnd(collect(transport.stream(request(u"/stream")), {}));

    EXPECT_FALSE(collected.error);
    EXPECT_EQ(collected.headPositions(), std::vector<std::size_t>{0});
    EXPECT_EQ(collected.body(), "first second third");
    EXPECT_GE(collected.parts.size(), 2u);
}

TEST_F(NetworkAccessTransportTest, GivesAnErrorStatusWithItsBodyAsAnOrdinaryReply)
{
    // Qt derives an error of its own from several statuses; none of them is a transport failure.
    for (const int status : {400, 401, 403, 404, 407, 409, 418, 422, 500, 502, 503}) {
        server.on("GET", u"/refused").reply(ScriptedReply::json(status, R"({"detail":"no"})"));

        const HTTPResponse sent = runToEnd(transport.send(request(u"/refused"), {}));
        const Collected streamed = runToEnd(collect(transport.stream(request(u"/refused")), {}));

        EXPECT_EQ(sent.head.status, status);
        EXPECT_EQ(sent.body, R"({"detail":"no"})") << status;
        EXPECT_FALSE(streamed.error) << status;
        ASSERT_EQ(streamed.heads().size(), 1u) << status;
        EXPECT_EQ(streamed.heads().front()->status, status);
        EXPECT_EQ(streamed.body(), R"({"detail":"no"})") << status;
    }
}

TEST_F(NetworkAccessTransportTest, StoppingAStreamAfterItsHeadClosesTheConnection)
{
    server.on("GET", u"/events")
        .reply(ScriptedReply::status(200)
                   .withHeader("Content-Type", "text/event-stream")
                   .inChunks({"data: 1\n\n"})
                   .keptOpen());

    const std::optional<HTTPStreamPart> part =
        runToEnd(firstPart(transport.stream(request(u"/events"))));

    ASSERT_TRUE(part && part->headValue());
    EXPECT_EQ(part->headValue()->status, 200);
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(NetworkAccessTransportTest, AClosedPortFailsBeforeAnyHead)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HTTPRequest outgoing;
    outgoing.url = QUrl(u"http://127.0.0.1:%1/x"_s.arg(port));

    EXPECT_EQ(transportErrorOf(transport.send(outgoing, {})),
              QNetworkReply::ConnectionRefusedError);
    const Collected streamed = runToEnd(collect(transport.stream(outgoing), {}));
    EXPECT_TRUE(streamed.parts.empty());
    EXPECT_EQ(transportErrorOf(streamed.error), QNetworkReply::ConnectionRefusedError);
}

TEST_F(NetworkAccessTransportTest, AStalledServerTimesOut)
{
    server.on("GET", u"/stall").reply(ScriptedReply::stall());
    HTTPRequest outgoing = request(u"/stall");
    outgoing.timeout = 150ms;

    EXPECT_EQ(transportErrorOf(transport.send(outgoing, {})), QNetworkReply::TimeoutError);
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(NetworkAccessTransportTest, AStreamThatKeepsSendingOutlivesItsTimeOut)
{
    // Twelve pieces 100 ms apart under a time-out of 400 ms: only a time-out that counts
    // silence, not the whole exchange, lets this stream end normally.
    QList<QByteArray> pieces;
    for (int i = 0; i < 12; ++i)
        pieces.append("data: " + QByteArray::number(i) + "\n\n");
    server.on("GET", u"/long").reply(ScriptedReply::status(200).inChunks(pieces).pausing(100ms));
    HTTPRequest outgoing = request(u"/long");
    outgoing.timeout = 400ms;

    const Collected collected = runToEnd(collect(transport.stream(outgoing), {}));

    EXPECT_FALSE(collected.error);
    EXPECT_EQ(collected.body(), pieces.join());
}

TEST_F(NetworkAccessTransportTest, OurOwnStopIsACancellationNotAFailure)
{
    server.on("GET", u"/stall").reply(ScriptedReply::stall());
    std::stop_source source;
    QCoro::Task<Outcome> outcome =
        outcomeOf(transport.send(request(u"/stall"), source.get_token()));
    ASSERT_TRUE(server.waitForRequests(1));
    source.request_stop();

    EXPECT_EQ(runToEnd(std::move(outcome)), Outcome::Cancelled);
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(NetworkAccessTransportTest, ABodyCutShortOfItsLengthIsALostConnection)
{
    server.on("GET", u"/cut")
        .reply(ScriptedReply::status(200).dribbled({"0123456789", "abcdefghij"}).cutAfter(5));

    EXPECT_EQ(transportErrorOf(transport.send(request(u"/cut"), {})),
              QNetworkReply::RemoteHostClosedError);
}

TEST_F(NetworkAccessTransportTest, RefusesURLsThatAreNotHTTP)
{
    HTTPRequest outgoing;
    outgoing.url = QUrl(u"file:///etc/passwd"_s);

    EXPECT_EQ(transportErrorOf(transport.send(outgoing, {})), QNetworkReply::ProtocolUnknownError);
}

TEST(HTTPResponseHeadTest, SuccessIsTwoHundredToTwoNinetyNine)
{
    const std::pair<int, bool> cases[] = {{199, false}, {200, true},  {204, true},
                                          {299, true},  {300, false}, {401, false}};
    for (const auto &[status, success] : cases) {
        EXPECT_EQ(HTTPResponseHead(status, {}).isSuccess(), success) << status;
    }
}

TEST(HTTPResponseHeadTest, LowerCasesHeaderNames)
{
    const HTTPResponseHead head(200, {{u"Content-Type"_s, u"text/plain"_s}, {u"X-A"_s, u"1"_s}});

    EXPECT_EQ(head.headers, (std::map<QString, QString>{{u"content-type"_s, u"text/plain"_s},
                                                        {u"x-a"_s, u"1"_s}}));
}

} // namespace
} // namespace velmorix
