#pragma once

#include "tests/support/RecordedRequest.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWebSockets/QWebSocketProtocol>

#include <chrono>
#include <functional>
#include <optional>

class QWebSocket;

namespace velmorix {

struct WebSocketMessage
{
    QByteArray data;
    bool binary = false;

    QString text() const { return QString::fromUtf8(data); }
    friend bool operator==(const WebSocketMessage &, const WebSocketMessage &) = default;
};

// The server's end of one accepted WebSocket, played by the test: it sends, awaits what the
// client sent, closes properly or drops the connection without a close frame.
class WebSocketPeer : public QObject
{
    Q_OBJECT

public:
    using MessageHandler = std::function<void(WebSocketPeer &, const WebSocketMessage &)>;

    // A safety net against a hang, not a measure of speed.
    static constexpr std::chrono::milliseconds waitLimit{10'000};

    // Takes ownership of socket.
    WebSocketPeer(QWebSocket *socket, RecordedRequest upgradeRequest, QObject *parent);
    ~WebSocketPeer() override;

    // The client's handshake request: path, query and headers (Authorization, subprotocols).
    const RecordedRequest &upgradeRequest() const { return m_upgradeRequest; }

    void sendText(const QString &text);
    void sendBinary(const QByteArray &data);
    // Sends a close frame and completes the closing handshake with the client.
    void close(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
               const QString &reason = {});
    // Drops the TCP connection at once, without a close frame.
    void drop();

    // Every message the client sent, in order.
    const QList<WebSocketMessage> &received() const { return m_received; }
    // The next message no earlier waitForMessage() returned; none (and a test failure) when
    // nothing comes in time.
    std::optional<WebSocketMessage> waitForMessage(std::chrono::milliseconds timeout = waitLimit);
    // Answers each message as it arrives, for exchanges the test cannot step through.
    void onMessage(MessageHandler handler) { m_handler = std::move(handler); }

    bool isConnected() const { return m_connected; }
    bool waitForDisconnected(std::chrono::milliseconds timeout = waitLimit);
    // What the client's close frame said, once it closed.
    QWebSocketProtocol::CloseCode closeCode() const;
    QString closeReason() const;

Q_SIGNALS:
    void changed();

private:
    void receive(WebSocketMessage message);

    QWebSocket *m_socket;
    RecordedRequest m_upgradeRequest;
    QList<WebSocketMessage> m_received;
    qsizetype m_nextUnread = 0;
    MessageHandler m_handler;
    bool m_connected;
};

} // namespace velmorix
