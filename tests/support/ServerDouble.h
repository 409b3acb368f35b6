#pragma once

#include "tests/support/RecordedRequest.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/WebSocketPeer.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace velmorix {

// The organisation's server as tests play it: real HTTP/1.1, server-sent events and WebSocket
// on 127.0.0.1 at a port the system picks, living on the test's thread and event loop.
//
// A test scripts routes by method and path, runs the client under test, then asserts on the
// recorded requests. Request bodies come with Content-Length or chunked; a malformed request
// gets 400 and a closed connection and reaches no route. Connections are kept alive between
// requests unless the client asks to close (or the reply says closingConnection()), so a client
// that reuses connections is exercised; pipelined requests are answered in order. Unscripted
// requests get 404.
//
// Pieces with pauses reach the client apart, but only a kept-open reply fed piece by piece
// through sendOnOpenStreams() lets a test step through a stream deterministically.
//
// Every wait is bounded: on time-out it records a test failure and returns false (or none),
// so a fault fails the test instead of hanging it. Destroying the double closes the listening
// socket and every connection, WebSockets included, and stops all of its timers.
class ServerDouble : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;
    using WebSocketHandler = std::function<void(WebSocketPeer &)>;

    static constexpr std::chrono::milliseconds waitLimit = WebSocketPeer::waitLimit;

    class Route
    {
    public:
        // The same reply to every request.
        Route &reply(ScriptedReply reply);
        // One reply per request in turn; the last one answers every request after it.
        Route &replies(QList<ScriptedReply> replies);
        // Computes each reply from the request.
        Route &handle(Handler handler);

    private:
        friend class ServerDouble;
        Route(QByteArray method, QString path);
        ScriptedReply next(const RecordedRequest &request);

        QByteArray m_method;
        QString m_path;
        QList<ScriptedReply> m_replies;
        qsizetype m_served = 0;
        Handler m_handler;
    };

    explicit ServerDouble(QObject *parent = nullptr);
    ~ServerDouble() override;

    quint16 port() const;
    // "http://127.0.0.1:PORT" with pathAndQuery appended as given (already encoded).
    QUrl url(QStringView pathAndQuery = {}) const;
    QUrl baseUrl() const { return url(); }
    // "ws://127.0.0.1:PORT" with pathAndQuery appended.
    QUrl webSocketUrl(QStringView pathAndQuery = {}) const;

    // Scripts method and path (the path as the client encodes it, without the query); scripting
    // the same pair again replaces the earlier script.
    Route &on(QByteArrayView method, QStringView path);
    // Answers every request no route matches.
    void setFallback(Handler handler);

    // Upgrade requests to path become WebSocketPeers; onConnected runs as each one arrives.
    void acceptWebSocket(QStringView path, WebSocketHandler onConnected = {});
    // Upgrade requests to path get this status and a closed connection.
    void refuseWebSocket(QStringView path, int status);

    // Every request in order of arrival, WebSocket handshakes included.
    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(QStringView path) const;
    bool waitForRequests(qsizetype count, std::chrono::milliseconds timeout = waitLimit);

    // Replies the client walked away from before they ended: a stream it stopped reading, a
    // stalled reply it timed out on.
    int clientClosedReplies() const { return m_clientClosedReplies; }
    bool waitForClientClosedReplies(int count = 1, std::chrono::milliseconds timeout = waitLimit);

    // Sends one more piece (an encoded event, say) on every reply kept open at this moment.
    void sendOnOpenStreams(const QByteArray &piece);
    // Ends every kept-open reply properly.
    void finishOpenStreams();

    // The next WebSocket client no earlier call returned; null (and a test failure) when none
    // connects in time. The double owns the peer.
    WebSocketPeer *waitForWebSocket(std::chrono::milliseconds timeout = waitLimit);
    const QList<WebSocketPeer *> &webSockets() const { return m_peers; }

Q_SIGNALS:
    // Something a wait may be waiting for happened.
    void changed();

private:
    class Connection;
    struct HandedOff
    {
        QPointer<QTcpSocket> socket;
        RecordedRequest request;
        WebSocketHandler onConnected;
    };
    struct WebSocketRoute
    {
        QString path;
        WebSocketHandler onConnected;
    };

    void acceptConnections();
    void adoptWebSockets();
    const WebSocketRoute *webSocketRouteFor(const RecordedRequest &request) const;
    void handOff(Connection *connection);
    ScriptedReply replyTo(const RecordedRequest &request);
    void noteClientClosedReply();
    QList<Connection *> liveConnections() const;

    QTcpServer *m_tcpServer;
    QWebSocketServer *m_webSocketServer;
    std::vector<std::unique_ptr<Route>> m_routes;
    Handler m_fallback;
    QList<WebSocketRoute> m_webSocketRoutes;
    QList<RecordedRequest> m_requests;
    QList<QPointer<Connection>> m_connections;
    QList<HandedOff> m_handedOff;
    QList<WebSocketPeer *> m_peers;
    qsizetype m_peersTaken = 0;
    int m_clientClosedReplies = 0;
};

} // namespace velmorix
