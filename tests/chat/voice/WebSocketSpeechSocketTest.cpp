#include "chat/voice/WebSocketSpeechSocket.h"

#include "chat/voice/SpeechSocketClosed.h"
#include "chat/voice/WebSocketSpeechTransport.h"
#include "core/net/HTTPRequest.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/ServerDouble.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// What a consumer read from a socket's event stream up to its end.
struct Reading
{
    std::vector<SpeechSocketEvent> events;
    std::optional<SpeechSocketClosed> closed;
    bool finishedWithoutError = false;
};

QCoro::Task<Reading> readToEnd(std::shared_ptr<SpeechSocket> socket)
{
    Reading reading;
    try {
        while (std::optional<SpeechSocketEvent> event = co_await socket->events().next({}))
            reading.events.push_back(*event);
        reading.finishedWithoutError = true;
    } catch (const SpeechSocketClosed &closed) {
        reading.closed = closed;
    }
    co_return reading;
}

QCoro::Task<std::optional<SpeechSocketEvent>> nextEvent(std::shared_ptr<SpeechSocket> socket)
{
    co_return co_await socket->events().next({});
}

// The error a send ends with; none for a send that went out.
QCoro::Task<std::optional<SpeechSocketClosed>> sendCatching(std::shared_ptr<SpeechSocket> socket,
                                                            QByteArray bytes)
{
    try {
        co_await socket->send(std::move(bytes), {});
    } catch (const SpeechSocketClosed &closed) {
        co_return closed;
    }
    co_return std::nullopt;
}

class WebSocketSpeechSocketTest : public ::testing::Test
{
protected:
    static constexpr QStringView path = u"/api/v1/tone/ws";

    HTTPRequest request(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const
    {
        HTTPRequest out;
        out.url = server.webSocketUrl(path);
        out.setHeader("Authorization", "Bearer token-1");
        out.timeout = timeout;
        return out;
    }

    // A socket whose handshake the double has taken, with its opened event read.
    std::pair<std::shared_ptr<SpeechSocket>, WebSocketPeer *> openSocket()
    {
        server.acceptWebSocket(path);
        std::shared_ptr<SpeechSocket> socket = transport.open(request());
        WebSocketPeer *peer = server.waitForWebSocket();
        const std::optional<SpeechSocketEvent> first = runToEnd(nextEvent(socket));
        EXPECT_EQ(first, SpeechSocketEvent::opened());
        return {socket, peer};
    }

    ServerDouble server;
    FakeSleeper handshakeTimer{FakeSleeper::Mode::Hold};
    WebSocketSpeechTransport transport{handshakeTimer.sleeper()};
};

TEST_F(WebSocketSpeechSocketTest, TheHandshakeCarriesTheHeadersAndFramesGoOutBinary)
{
    auto [socket, peer] = openSocket();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->upgradeRequest().header("Authorization"), "Bearer token-1");
    EXPECT_EQ(peer->upgradeRequest().target, "/api/v1/tone/ws");

    EXPECT_EQ(runToEnd(sendCatching(socket, QByteArray("\x01\x00\xFE\xFF", 4))), std::nullopt);
    EXPECT_EQ(runToEnd(sendCatching(socket, QByteArray())), std::nullopt);

    EXPECT_EQ(peer->waitForMessage(), (WebSocketMessage{QByteArray("\x01\x00\xFE\xFF", 4), true}));
    EXPECT_EQ(peer->waitForMessage(), (WebSocketMessage{QByteArray(), true}));
    EXPECT_EQ(handshakeTimer.requested(),
              (std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)}));
}

TEST_F(WebSocketSpeechSocketTest, ASendBeforeTheHandshakeWaitsForIt)
{
    server.acceptWebSocket(path);
    std::shared_ptr<SpeechSocket> socket = transport.open(request());

    EXPECT_EQ(runToEnd(sendCatching(socket, "early")), std::nullopt);

    WebSocketPeer *peer = server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->waitForMessage(), (WebSocketMessage{"early", true}));
}

TEST_F(WebSocketSpeechSocketTest, TextAndBinaryMessagesArriveAsTextBeforeTheEnd)
{
    auto [socket, peer] = openSocket();
    ASSERT_NE(peer, nullptr);

    peer->sendText(u"{\"event\":\"ready\"}"_s);
    peer->sendBinary(u"{\"text\":\"привет\"}"_s.toUtf8());
    // "при" with a lone continuation byte and a cut-off two-byte sequence.
    peer->sendBinary(QByteArray("\xD0\xBF\x80\xD1\x80\xD0", 6));
    peer->close(QWebSocketProtocol::CloseCodeNormal);
    const Reading reading = runToEnd(readToEnd(socket));

    EXPECT_EQ(reading.events, (std::vector<SpeechSocketEvent>{
                                  SpeechSocketEvent::message(u"{\"event\":\"ready\"}"_s),
                                  SpeechSocketEvent::message(u"{\"text\":\"привет\"}"_s),
                                  SpeechSocketEvent::message(u"п\uFFFDр\uFFFD"_s),
                              }));
    EXPECT_EQ(reading.closed, SpeechSocketClosed(1000));
}

TEST_F(WebSocketSpeechSocketTest, TheEndCarriesTheServersCloseCode)
{
    struct Case
    {
        const char *name;
        void (*end)(WebSocketPeer &);
        std::optional<int> code;
        bool unauthorized;
    };
    const Case cases[] = {
        {"rejected token",
         [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCode(4401)); }, 4401, true},
        {"policy",
         [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCodePolicyViolated); }, 1008,
         true},
        {"normal", [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCodeNormal); },
         1000, false},
        // Qt reports 1000 for a connection dropped without a close frame; it has no code.
        {"dropped", [](WebSocketPeer &peer) { peer.drop(); }, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto [socket, peer] = openSocket();
        ASSERT_NE(peer, nullptr);
        peer->sendText(u"last words"_s);
        c.end(*peer);

        const Reading reading = runToEnd(readToEnd(socket));

        EXPECT_EQ(reading.events,
                  (std::vector<SpeechSocketEvent>{SpeechSocketEvent::message(u"last words"_s)}));
        ASSERT_TRUE(reading.closed.has_value());
        EXPECT_EQ(reading.closed->code, c.code);
        EXPECT_EQ(reading.closed->isUnauthorized(), c.unauthorized);
        EXPECT_EQ(runToEnd(sendCatching(socket, "late")), SpeechSocketClosed());
    }
}

TEST_F(WebSocketSpeechSocketTest, ARefusedUpgradeEndsWithoutCodeOrOpening)
{
    server.refuseWebSocket(path, 401);
    std::shared_ptr<SpeechSocket> socket = transport.open(request());

    const Reading reading = runToEnd(readToEnd(socket));

    EXPECT_TRUE(reading.events.empty());
    EXPECT_EQ(reading.closed, SpeechSocketClosed());
    EXPECT_EQ(server.requestsTo(path).size(), 1);
}

TEST_F(WebSocketSpeechSocketTest, AHandshakeWithoutAnswerEndsWhenItsTimeIsUp)
{
    server.on("GET", path).reply(ScriptedReply::stall());
    std::shared_ptr<SpeechSocket> socket = transport.open(request(std::chrono::seconds(30)));
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_EQ(handshakeTimer.heldCount(), 1u);

    handshakeTimer.release();
    const Reading reading = runToEnd(readToEnd(socket));

    EXPECT_TRUE(reading.events.empty());
    EXPECT_EQ(reading.closed, SpeechSocketClosed());
    EXPECT_EQ(handshakeTimer.requested(),
              (std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)}));
}

TEST_F(WebSocketSpeechSocketTest, ClosingEndsTheStreamWithoutCodeOnceAndTheServerSeesNormalClosure)
{
    auto [socket, peer] = openSocket();
    ASSERT_NE(peer, nullptr);

    socket->close();
    socket->close();
    const Reading reading = runToEnd(readToEnd(socket));

    EXPECT_TRUE(reading.events.empty());
    EXPECT_EQ(reading.closed, SpeechSocketClosed());
    EXPECT_EQ(runToEnd(sendCatching(socket, "after close")), SpeechSocketClosed());
    ASSERT_TRUE(peer->waitForDisconnected());
    EXPECT_EQ(peer->closeCode(), QWebSocketProtocol::CloseCodeNormal);
    EXPECT_TRUE(peer->received().isEmpty());
}

TEST_F(WebSocketSpeechSocketTest, ClosingAfterTheServerClosedChangesNothing)
{
    auto [socket, peer] = openSocket();
    ASSERT_NE(peer, nullptr);
    peer->close(QWebSocketProtocol::CloseCode(4401));
    const Reading reading = runToEnd(readToEnd(socket));

    socket->close();

    EXPECT_EQ(reading.closed, SpeechSocketClosed(4401));
    EXPECT_FALSE(runToEnd(readToEnd(socket)).closed.has_value());
}

TEST_F(WebSocketSpeechSocketTest, EachSocketIsItsOwnConnection)
{
    server.acceptWebSocket(path);
    std::shared_ptr<SpeechSocket> first = transport.open(request());
    std::shared_ptr<SpeechSocket> second = transport.open(request());
    WebSocketPeer *one = server.waitForWebSocket();
    WebSocketPeer *two = server.waitForWebSocket();
    ASSERT_TRUE(one != nullptr && two != nullptr);

    one->close(QWebSocketProtocol::CloseCodeNormal);
    EXPECT_EQ(runToEnd(readToEnd(first)).closed, SpeechSocketClosed(1000));
    EXPECT_TRUE(two->isConnected());
    EXPECT_EQ(runToEnd(sendCatching(second, "still here")), std::nullopt);
    EXPECT_EQ(two->waitForMessage(), (WebSocketMessage{"still here", true}));
}

} // namespace
} // namespace velmorix::chat
