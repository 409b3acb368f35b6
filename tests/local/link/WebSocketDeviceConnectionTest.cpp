#include "local/link/WebSocketDeviceConnection.h"

#include "local/link/WebSocketDeviceTransport.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Failure = DeviceConnectionFailure;

// The failure the next receive ends with; none when a message came instead.
std::optional<Failure> receiveFailure(DeviceConnection &connection)
{
    try {
        (void)runToEnd(connection.receive({}));
    } catch (const Failure &failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(WebSocketDeviceConnectionTest, OpensWithExactlyOneBearerHeaderAndCarriesText)
{
    ServerDouble server;
    server.acceptWebSocket(u"/link");
    WebSocketDeviceTransport transport;
    const auto connection = transport.connect(server.webSocketUrl(u"/link"), u"secret-token"_s);
    WebSocketPeer *peer = server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->upgradeRequest().headerValues("Authorization"),
              QList<QByteArray>{"Bearer secret-token"});

    runToEnd(connection->send(u"{\"type\":\"ping\"}"_s, {}));
    const std::optional<WebSocketMessage> sent = peer->waitForMessage();
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->binary);
    EXPECT_EQ(sent->text(), u"{\"type\":\"ping\"}"_s);

    peer->sendText(u"{\"type\":\"pong\"}"_s);
    EXPECT_EQ(runToEnd(connection->receive({})), u"{\"type\":\"pong\"}"_s);
    // Binary messages are read as UTF-8 text, invalid bytes replaced.
    peer->sendBinary("{\"type\":\"ping\"}");
    EXPECT_EQ(runToEnd(connection->receive({})), u"{\"type\":\"ping\"}"_s);
    peer->sendBinary("a\xff");
    EXPECT_EQ(runToEnd(connection->receive({})), u"a\uFFFD"_s);
}

TEST(WebSocketDeviceConnectionTest, ARefusedUpgradeCarriesItsStatus)
{
    for (const int status : {401, 403, 404, 426, 500}) {
        ServerDouble server;
        server.refuseWebSocket(u"/link", status);
        WebSocketDeviceTransport transport;
        const auto connection = transport.connect(server.webSocketUrl(u"/link"), u"t"_s);
        EXPECT_EQ(receiveFailure(*connection), Failure::rejected(status)) << status;
    }
}

TEST(WebSocketDeviceConnectionTest, EndsAsTheServerEndedIt)
{
    struct Row
    {
        const char *what;
        std::function<void(WebSocketPeer &)> end;
        Failure expected;
    };
    const std::vector<Row> rows = {
        {"closed with a code of the link",
         [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCode(4409)); },
         Failure::closed(4409)},
        {"closed normally",
         [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCodeNormal); },
         Failure::closed(1000)},
        // Qt still reports 1000 for this: only the error tells it apart.
        {"dropped without a close frame", [](WebSocketPeer &peer) { peer.drop(); },
         Failure::lost()},
    };
    for (const Row &row : rows) {
        ServerDouble server;
        server.acceptWebSocket(u"/link");
        WebSocketDeviceTransport transport;
        const auto connection = transport.connect(server.webSocketUrl(u"/link"), u"t"_s);
        WebSocketPeer *peer = server.waitForWebSocket();
        ASSERT_NE(peer, nullptr);
        runToEnd(connection->send(u"hello"_s, {}));
        row.end(*peer);
        EXPECT_EQ(receiveFailure(*connection), row.expected) << row.what;
        EXPECT_EQ(receiveFailure(*connection), row.expected) << row.what << " (again)";
    }
}

TEST(WebSocketDeviceConnectionTest, NobodyListeningIsLost)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    WebSocketDeviceTransport transport;
    const auto connection = transport.connect(QUrl(u"ws://127.0.0.1:%1/link"_s.arg(port)), u"t"_s);
    EXPECT_EQ(receiveFailure(*connection), Failure::lost());
}

TEST(WebSocketDeviceConnectionTest, ClosingEndsAWaitingReceiveAndIsHarmlessTwice)
{
    ServerDouble server;
    server.acceptWebSocket(u"/link");
    WebSocketDeviceTransport transport;
    const auto connection = transport.connect(server.webSocketUrl(u"/link"), u"t"_s);
    WebSocketPeer *peer = server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);

    std::optional<Failure> failure;
    bool ended = false;
    auto waiting = [](std::shared_ptr<DeviceConnection> connection, std::optional<Failure> &failure,
                      bool &ended) -> QCoro::Task<> {
        try {
            (void)co_await connection->receive({});
        } catch (const Failure &caught) {
            failure = caught;
        }
        ended = true;
    };
    QCoro::Task<> receiving = waiting(connection, failure, ended);
    connection->close();
    connection->close();
    runEventsUntil([&ended] { return ended; });
    EXPECT_EQ(failure, Failure::closed(1000));
    EXPECT_TRUE(peer->waitForDisconnected());
    EXPECT_EQ(peer->closeCode(), QWebSocketProtocol::CloseCodeNormal);
}

TEST(WebSocketDeviceConnectionTest, TheRefusedStatusIsReadFromQtsErrorText)
{
    EXPECT_EQ(
        WebSocketDeviceConnection::refusedStatus(
            u"QWebSocketPrivate::processHandshake: Unhandled http status code: 403 (Forbidden)."_s),
        403);
    EXPECT_EQ(WebSocketDeviceConnection::refusedStatus(u"Host 127.0.0.1 not found"_s),
              std::nullopt);
    EXPECT_EQ(WebSocketDeviceConnection::refusedStatus(u"status code: 4031"_s), std::nullopt);
}

} // namespace
} // namespace velmorix::local
