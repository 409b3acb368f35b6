#include "tests/support/ServerDouble.h"

#include "tests/support/CoroutineTesting.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

// What the client saw of one exchange; parts holds one entry per readyRead.
struct Exchange
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QByteArray> parts;
    QUrl url;
    QList<QNetworkReply::RawHeaderPair> headers;
    QList<QNetworkCookie> cookies;

    QByteArray body() const { return parts.join(); }
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

class ServerDoubleTest : public ::testing::Test
{
protected:
    ServerDoubleTest() { network.setProxy(QNetworkProxy::NoProxy); }

    std::unique_ptr<QNetworkReply>
    start(const QByteArray &verb, QStringView pathAndQuery, const QByteArray &body = {},
          const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(server.url(pathAndQuery));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        if (body.isEmpty() && verb == "GET")
            return std::unique_ptr<QNetworkReply>(network.get(request));
        return std::unique_ptr<QNetworkReply>(network.sendCustomRequest(request, verb, body));
    }

    // Keeps every readyRead's bytes apart in exchange.
    static void collect(QNetworkReply *reply, Exchange &exchange)
    {
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, &exchange] { exchange.parts.append(reply->readAll()); });
    }

    static void finish(QNetworkReply *reply, Exchange &exchange)
    {
        runEventsUntil([reply] { return reply->isFinished(); });
        if (reply->bytesAvailable() > 0)
            exchange.parts.append(reply->readAll());
        exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        exchange.error = reply->error();
        exchange.url = reply->url();
        exchange.headers = reply->rawHeaderPairs();
        exchange.cookies =
            reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    }

    Exchange fetch(const QByteArray &verb, QStringView pathAndQuery, const QByteArray &body = {},
                   const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        const std::unique_ptr<QNetworkReply> reply = start(verb, pathAndQuery, body, headers);
        Exchange exchange;
        collect(reply.get(), exchange);
        finish(reply.get(), exchange);
        return exchange;
    }

    // Sends bytes as they are over a fresh connection and gives back everything the server
    // wrote until it closed the connection.
    QByteArray rawExchange(const QByteArray &bytes)
    {
        QTcpSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [&] { received.append(socket.readAll()); });
        socket.connectToHost(u"127.0.0.1"_s, server.port());
        socket.write(bytes);
        runEventsUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
        return received;
    }

    ServerDouble server;
    QNetworkAccessManager network;
};

TEST_F(ServerDoubleTest, RepliesWithStatusHeadersAndWholeBody)
{
    server.on("GET", u"/hello")
        .reply(ScriptedReply::text(200, u"привет"_s.toUtf8())
                   .withHeader("Set-Cookie", "first=1; Path=/")
                   .withHeader("Set-Cookie", "second=2; Path=/")
                   .withHeader("X-Trace", "t-1"));

    const Exchange exchange = fetch("GET", u"/hello");

    EXPECT_EQ(exchange.error, QNetworkReply::NoError);
    EXPECT_EQ(exchange.status, 200);
    EXPECT_EQ(QString::fromUtf8(exchange.body()), u"привет"_s);
    EXPECT_EQ(exchange.header("Content-Length"), "12");
    EXPECT_EQ(exchange.header("X-Trace"), "t-1");
    ASSERT_EQ(exchange.cookies.size(), 2);
    EXPECT_EQ(exchange.cookies[0].name(), "first");
    EXPECT_EQ(exchange.cookies[1].name(), "second");
}

TEST_F(ServerDoubleTest, RedirectIsStatusAndLocation)
{
    server.on("GET", u"/old").reply(ScriptedReply::redirect(302, "/new"));
    server.on("GET", u"/new").reply(ScriptedReply::text(200, "moved"));

    const Exchange exchange = fetch("GET", u"/old");

    EXPECT_EQ(exchange.status, 200);
    EXPECT_EQ(exchange.body(), "moved");
    EXPECT_EQ(exchange.url.path(), u"/new");
    // Only the target is counted: Qt 6.4 at times sends the redirected request twice over a
    // kept-alive connection.
    EXPECT_EQ(server.requestsTo(u"/new").size(), 1);
    EXPECT_EQ(server.requests().constLast().path, u"/new");
}

TEST_F(ServerDoubleTest, UnscriptedRequestsGetTheFallback)
{
    EXPECT_EQ(fetch("GET", u"/nowhere").status, 404);

    server.setFallback([](const RecordedRequest &request) {
        return ScriptedReply::text(503, "busy " + request.method);
    });
    const Exchange exchange = fetch("DELETE", u"/anything");

    EXPECT_EQ(exchange.status, 503);
    EXPECT_EQ(exchange.body(), "busy DELETE");
}

TEST_F(ServerDoubleTest, PiecesWithPausesArriveApart)
{
    const QList<QByteArray> pieces{"alpha ", "beta ", "gamma"};
    struct Case
    {
        const char16_t *path;
        ScriptedReply reply;
        QByteArray framingHeader;
        QByteArray framingValue;
    };
    const Case cases[] = {
        {u"/chunked",
         ScriptedReply::status(200).inChunks(pieces).pausing(std::chrono::milliseconds(30)),
         "Transfer-Encoding", "chunked"},
        {u"/dribbled",
         ScriptedReply::status(200).dribbled(pieces).pausing(std::chrono::milliseconds(30)),
         "Content-Length", "16"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(QString::fromUtf16(testCase.path).toStdString());
        server.on("GET", testCase.path).reply(testCase.reply);

        const Exchange exchange = fetch("GET", testCase.path);

        EXPECT_EQ(exchange.error, QNetworkReply::NoError);
        EXPECT_EQ(exchange.body(), "alpha beta gamma");
        EXPECT_GT(exchange.parts.size(), 1);
        EXPECT_EQ(exchange.header(testCase.framingHeader), testCase.framingValue);
    }
}

TEST_F(ServerDoubleTest, EventStreamWritesEventsAndComments)
{
    server.on("GET", u"/events")
        .reply(ScriptedReply::eventStream({
            {.comment = "hello"},
            {.event = "delta", .data = "line one\nline two", .id = "7"},
            {.data = "{}", .retry = 3000},
        }));

    const Exchange exchange = fetch("GET", u"/events");

    EXPECT_EQ(exchange.error, QNetworkReply::NoError);
    EXPECT_EQ(exchange.header("Content-Type"), "text/event-stream");
    EXPECT_EQ(exchange.body(), ": hello\n\n"
                               "event: delta\ndata: line one\ndata: line two\nid: 7\n\n"
                               "data: {}\nretry: 3000\n\n");
}

TEST_F(ServerDoubleTest, BrokenOffReplyGivesTheClientAnErrorAfterPartialData)
{
    struct Case
    {
        const char16_t *path;
        ScriptedReply reply;
        QByteArray received;
    };
    const Case cases[] = {
        {u"/whole", ScriptedReply::text(200, "0123456789").cutAfter(4), "0123"},
        {u"/chunked", ScriptedReply::status(200).inChunks({"01234", "56789"}).cutAfter(7),
         "0123456"},
        {u"/stream", ScriptedReply::eventStream({{.data = "one"}}).cutAfter(5), "data:"},
        {u"/hang-up", ScriptedReply::hangUp(), ""},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(QString::fromUtf16(testCase.path).toStdString());
        server.on("GET", testCase.path).reply(testCase.reply);

        const Exchange exchange = fetch("GET", testCase.path);

        EXPECT_EQ(exchange.error, QNetworkReply::RemoteHostClosedError);
        EXPECT_EQ(exchange.body(), testCase.received);
    }
}

TEST_F(ServerDoubleTest, RecordsEveryPartOfTheRequest)
{
    server.on("POST", u"/api/items").handle([](const RecordedRequest &request) {
        return ScriptedReply::json(201, request.body);
    });

    const Exchange exchange = fetch(
        "POST", u"/api/items?b=2&a=1&b=3&flag&q=%D0%BF%20x", R"({"k":"v"})",
        {{"Content-Type", "application/json"}, {"X-First", "1"}, {"Authorization", "Bearer t"}});

    EXPECT_EQ(exchange.status, 201);
    EXPECT_EQ(exchange.body(), R"({"k":"v"})");
    ASSERT_TRUE(server.waitForRequests(1));
    const RecordedRequest request = server.requests().constFirst();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/api/items");
    EXPECT_EQ(request.rawQuery, "b=2&a=1&b=3&flag&q=%D0%BF%20x");
    const QList<std::pair<QString, QString>> items{{u"b"_s, u"2"_s},
                                                   {u"a"_s, u"1"_s},
                                                   {u"b"_s, u"3"_s},
                                                   {u"flag"_s, u""_s},
                                                   {u"q"_s, u"п x"_s}};
    EXPECT_EQ(request.queryItems, items);
    EXPECT_EQ(request.queryValue(u"b"), u"2"_s);
    EXPECT_EQ(request.queryValue(u"missing"), std::nullopt);
    EXPECT_EQ(request.header("authorization"), "Bearer t");
    EXPECT_EQ(request.header("X-FIRST"), "1");
    EXPECT_TRUE(request.header("X-Missing").isNull());
    EXPECT_EQ(request.body, R"({"k":"v"})");
    EXPECT_EQ(server.requestsTo(u"/api/items").size(), 1);
}

TEST_F(ServerDoubleTest, ReadsChunkedAndPipelinedRequestsOverOneConnection)
{
    server.on("POST", u"/upload").handle([](const RecordedRequest &request) {
        return ScriptedReply::text(200, "got " + request.body);
    });
    server.on("GET", u"/after").reply(ScriptedReply::text(200, "after"));

    const QByteArray received = rawExchange("POST /upload HTTP/1.1\r\n"
                                            "Host: x\r\n"
                                            "X-Tag: a\r\n"
                                            "Transfer-Encoding: chunked\r\n"
                                            "x-tag: b\r\n"
                                            "\r\n"
                                            "5;note=1\r\nhello\r\n"
                                            "6\r\n world\r\n"
                                            "0\r\nX-Trailer: t\r\n\r\n"
                                            "GET /after HTTP/1.1\r\n"
                                            "Host: x\r\n"
                                            "Connection: close\r\n"
                                            "\r\n");

    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest upload = server.requests()[0];
    EXPECT_EQ(upload.body, "hello world");
    EXPECT_EQ(upload.headerValues("X-Tag"), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(upload.headers.first().first, "Host");
    EXPECT_EQ(server.requests()[1].path, u"/after");
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(received.contains("\r\n\r\ngot hello worldHTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(received.contains("Connection: close\r\n"));
    EXPECT_TRUE(received.endsWith("\r\n\r\nafter"));
}

TEST_F(ServerDoubleTest, RefusesMalformedRequestsWithoutReachingARoute)
{
    server.setFallback([](const RecordedRequest &) { return ScriptedReply::status(200); });
    const QByteArray requests[] = {
        "GARBAGE\r\n\r\n",
        "GET relative HTTP/1.1\r\n\r\n",
        "GET / HTTP/2\r\n\r\n",
        "GET / HTTP/1.1\r\nNo colon here\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: ten\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
        "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
        "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
        "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXX0\r\n\r\n",
    };
    for (const QByteArray &request : requests) {
        SCOPED_TRACE(request.toStdString());
        EXPECT_TRUE(rawExchange(request).startsWith("HTTP/1.1 400 Bad Request\r\n"));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ServerDoubleTest, SequenceAnswersInTurnAndRepeatsItsLastReply)
{
    server.on("GET", u"/me")
        .replies({ScriptedReply::status(401), ScriptedReply::json(200, R"({"id":1})")});

    EXPECT_EQ(fetch("GET", u"/me").status, 401);
    EXPECT_EQ(fetch("GET", u"/me").status, 200);
    const Exchange third = fetch("GET", u"/me");
    EXPECT_EQ(third.status, 200);
    EXPECT_EQ(third.body(), R"({"id":1})");
}

TEST_F(ServerDoubleTest, SeesTheClientCloseAnUnfinishedReply)
{
    struct Case
    {
        const char16_t *path;
        ScriptedReply reply;
        bool sendsData;
    };
    const Case cases[] = {
        {u"/open-stream", ScriptedReply::eventStream({{.data = "first"}}).keptOpen(), true},
        {u"/stalled", ScriptedReply::stall(), false},
    };
    int closed = 0;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(QString::fromUtf16(testCase.path).toStdString());
        server.on("GET", testCase.path).reply(testCase.reply);
        const std::unique_ptr<QNetworkReply> reply = start("GET", testCase.path);
        Exchange exchange;
        collect(reply.get(), exchange);

        ASSERT_TRUE(server.waitForRequests(closed + 1));
        if (testCase.sendsData) {
            ASSERT_TRUE(runEventsUntil([&] { return !exchange.parts.isEmpty(); }));
            EXPECT_EQ(exchange.body(), "data: first\n\n");
        }
        EXPECT_FALSE(reply->isFinished());
        EXPECT_EQ(server.clientClosedReplies(), closed);

        reply->abort();

        EXPECT_TRUE(server.waitForClientClosedReplies(++closed));
    }
}

TEST_F(ServerDoubleTest, OpenStreamTakesPushedEventsUntilFinished)
{
    server.on("GET", u"/events").reply(ScriptedReply::eventStream({{.data = "one"}}).keptOpen());
    const std::unique_ptr<QNetworkReply> reply = start("GET", u"/events");
    Exchange exchange;
    collect(reply.get(), exchange);
    ASSERT_TRUE(runEventsUntil([&] { return exchange.parts.size() == 1; }));

    server.sendOnOpenStreams(SseEvent{.data = "two"}.encoded());
    ASSERT_TRUE(runEventsUntil([&] { return exchange.parts.size() == 2; }));
    EXPECT_FALSE(reply->isFinished());
    server.finishOpenStreams();
    finish(reply.get(), exchange);

    EXPECT_EQ(exchange.error, QNetworkReply::NoError);
    EXPECT_EQ(exchange.parts, (QList<QByteArray>{"data: one\n\n", "data: two\n\n"}));
    EXPECT_EQ(server.clientClosedReplies(), 0);
}

class WebSocketPeerTest : public ServerDoubleTest
{
protected:
    WebSocketPeerTest()
    {
        client.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&client, &QWebSocket::textMessageReceived, &client,
                         [this](const QString &text) { texts.append(text); });
        QObject::connect(&client, &QWebSocket::binaryMessageReceived, &client,
                         [this](const QByteArray &data) { binaries.append(data); });
        QObject::connect(&client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         &client,
                         [this](QAbstractSocket::SocketError error) { errors.append(error); });
    }

    // Opens the client on path and gives the server's end once both sides are connected.
    WebSocketPeer *connectClient(QStringView pathAndQuery)
    {
        QNetworkRequest request(server.webSocketUrl(pathAndQuery));
        request.setRawHeader("Authorization", "Bearer link-token");
        client.open(request);
        WebSocketPeer *peer = server.waitForWebSocket();
        if (peer == nullptr ||
            !runEventsUntil([this] { return client.state() == QAbstractSocket::ConnectedState; }))
            return nullptr;
        return peer;
    }

    QWebSocket client;
    QStringList texts;
    QList<QByteArray> binaries;
    QList<QAbstractSocket::SocketError> errors;
};

TEST_F(WebSocketPeerTest, ExchangesTextAndBinaryMessages)
{
    server.acceptWebSocket(u"/link");
    WebSocketPeer *peer = connectClient(u"/link?device=7");
    ASSERT_NE(peer, nullptr);

    client.sendTextMessage(u"привет"_s);
    client.sendBinaryMessage(QByteArray("\x00\x01\x02", 3));
    peer->sendText(u"hello"_s);
    peer->sendBinary("\xff\xfe");

    EXPECT_EQ(peer->waitForMessage(), (WebSocketMessage{u"привет"_s.toUtf8(), false}));
    EXPECT_EQ(peer->waitForMessage(), (WebSocketMessage{QByteArray("\x00\x01\x02", 3), true}));
    ASSERT_TRUE(runEventsUntil([this] { return texts.size() == 1 && binaries.size() == 1; }));
    EXPECT_EQ(texts, QStringList{u"hello"_s});
    EXPECT_EQ(binaries, QList<QByteArray>{"\xff\xfe"});
    const RecordedRequest &upgrade = peer->upgradeRequest();
    EXPECT_EQ(upgrade.path, u"/link");
    EXPECT_EQ(upgrade.queryValue(u"device"), u"7"_s);
    EXPECT_EQ(upgrade.header("Authorization"), "Bearer link-token");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(WebSocketPeerTest, AnswersMessagesThroughItsHandler)
{
    server.acceptWebSocket(u"/echo", [](WebSocketPeer &peer) {
        peer.onMessage([](WebSocketPeer &self, const WebSocketMessage &message) {
            self.sendText(u"echo "_s + message.text());
        });
    });
    ASSERT_NE(connectClient(u"/echo"), nullptr);

    client.sendTextMessage(u"one"_s);
    client.sendTextMessage(u"two"_s);

    ASSERT_TRUE(runEventsUntil([this] { return texts.size() == 2; }));
    EXPECT_EQ(texts, (QStringList{u"echo one"_s, u"echo two"_s}));
}

struct Ending
{
    const char *name;
    void (*end)(WebSocketPeer &);
    // None where no close frame reaches the client.
    std::optional<QWebSocketProtocol::CloseCode> closeCode;
    QList<QAbstractSocket::SocketError> errors;
};

class WebSocketEndingTest : public WebSocketPeerTest, public ::testing::WithParamInterface<Ending>
{};

TEST_P(WebSocketEndingTest, ClientSeesHowTheServerEnded)
{
    server.acceptWebSocket(u"/link");
    WebSocketPeer *peer = connectClient(u"/link");
    ASSERT_NE(peer, nullptr);

    GetParam().end(*peer);

    ASSERT_TRUE(
        runEventsUntil([this] { return client.state() == QAbstractSocket::UnconnectedState; }));
    if (GetParam().closeCode) {
        EXPECT_EQ(client.closeCode(), *GetParam().closeCode);
    }
    EXPECT_EQ(errors, GetParam().errors);
    EXPECT_TRUE(peer->waitForDisconnected());
    EXPECT_FALSE(peer->isConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WebSocketEndingTest,
    ::testing::Values(Ending{"Close",
                             [](WebSocketPeer &peer) {
                                 peer.close(QWebSocketProtocol::CloseCodePolicyViolated, u"bye"_s);
                             },
                             QWebSocketProtocol::CloseCodePolicyViolated,
                             {}},
                      Ending{"Drop",
                             [](WebSocketPeer &peer) { peer.drop(); },
                             std::nullopt,
                             {QAbstractSocket::RemoteHostClosedError}}),
    [](const ::testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

TEST_F(WebSocketPeerTest, SeesTheClientClose)
{
    server.acceptWebSocket(u"/link");
    WebSocketPeer *peer = connectClient(u"/link");
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->isConnected());

    client.close(QWebSocketProtocol::CloseCodeGoingAway, u"leaving"_s);

    ASSERT_TRUE(peer->waitForDisconnected());
    EXPECT_EQ(peer->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_EQ(peer->closeReason(), u"leaving"_s);
}

TEST_F(WebSocketPeerTest, DestroyingTheDoubleEndsEverything)
{
    auto doomed = std::make_unique<ServerDouble>();
    doomed->on("GET", u"/events").reply(ScriptedReply::eventStream({{.data = "one"}}).keptOpen());
    doomed->on("GET", u"/stalled").reply(ScriptedReply::stall());
    doomed->acceptWebSocket(u"/link");
    const QUrl url = doomed->url(u"/events");
    const std::unique_ptr<QNetworkReply> stream(network.get(QNetworkRequest(url)));
    const std::unique_ptr<QNetworkReply> stalled(
        network.get(QNetworkRequest(doomed->url(u"/stalled"))));
    Exchange exchange;
    collect(stream.get(), exchange);
    client.open(doomed->webSocketUrl(u"/link"));
    ASSERT_NE(doomed->waitForWebSocket(), nullptr);
    ASSERT_TRUE(doomed->waitForRequests(3));
    ASSERT_TRUE(runEventsUntil([&] {
        return !exchange.parts.isEmpty() && client.state() == QAbstractSocket::ConnectedState;
    }));

    doomed.reset();

    // Only the end is checked for the stream: Qt's client at times takes a stream closed
    // between two events for a finished one.
    EXPECT_TRUE(runEventsUntil([&] {
        return stream->isFinished() && stalled->isFinished() &&
               client.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_NE(stalled->error(), QNetworkReply::NoError);
    const std::unique_ptr<QNetworkReply> again(network.get(QNetworkRequest(url)));
    Exchange refused;
    finish(again.get(), refused);
    EXPECT_EQ(refused.error, QNetworkReply::ConnectionRefusedError);
}

TEST_F(WebSocketPeerTest, RefusedUpgradeReachesTheClient)
{
    server.refuseWebSocket(u"/link", 403);
    bool connected = false;
    QObject::connect(&client, &QWebSocket::connected, &client, [&] { connected = true; });

    client.open(server.webSocketUrl(u"/link"));

    ASSERT_TRUE(runEventsUntil([this] { return !errors.isEmpty(); }));
    EXPECT_FALSE(connected);
    EXPECT_TRUE(client.errorString().contains(u"403"_s)) << client.errorString().toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().constFirst().isWebSocketUpgrade());
    EXPECT_TRUE(server.webSockets().isEmpty());
}

} // namespace
} // namespace velmorix
