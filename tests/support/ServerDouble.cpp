#include "tests/support/ServerDouble.h"

#include "tests/support/HttpRequestReader.h"
#include "tests/support/ServerDoubleWait.h"

#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 426:
        return "Upgrade Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

bool statusAllowsBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

bool pathMatches(QStringView scripted, const RecordedRequest &request)
{
    return scripted == request.path || scripted == request.decodedPath();
}

} // namespace

// One accepted TCP connection: reads requests in turn and plays each scripted reply on it.
class ServerDouble::Connection : public QObject
{
public:
    Connection(QTcpSocket *socket, ServerDouble &server);
    ~Connection() override;

    const RecordedRequest &pendingHead() const { return m_reader.request(); }
    // Gives up the socket, unread handshake and all, and removes this connection.
    QTcpSocket *releaseSocket();
    void push(const QByteArray &piece);
    void finishStream();

private:
    enum class Phase { Reading, Replying, Open, Stalled, Closed };

    void processInput();
    void startReply(const ScriptedReply &reply, bool headRequest, bool closeAfter);
    void sendNext();
    void writePiece(const QByteArray &piece);
    bool cutReached() const;
    void finishReply();
    void closeAfterWriting();
    void onDisconnected();

    ServerDouble &m_server;
    QTcpSocket *m_socket;
    HttpRequestReader m_reader;
    QTimer m_pauseTimer;
    Phase m_phase = Phase::Reading;
    std::optional<ScriptedReply> m_reply;
    QList<QByteArray> m_pieces;
    qsizetype m_next = 0;
    qsizetype m_bodySent = 0;
    bool m_chunked = false;
    bool m_bodyAllowed = false;
    bool m_keptOpen = false;
    bool m_closeAfter = false;
};

ServerDouble::Connection::Connection(QTcpSocket *socket, ServerDouble &server)
    : QObject(&server), m_server(server), m_socket(socket), m_reader(*socket)
{
    m_socket->setParent(this);
    // Each piece leaves when it is written, so pauses between pieces are what the client sees.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] { sendNext(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { processInput(); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    processInput();
}

ServerDouble::Connection::~Connection()
{
    if (m_socket == nullptr)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
}

QTcpSocket *ServerDouble::Connection::releaseSocket()
{
    m_pauseTimer.stop();
    m_phase = Phase::Closed;
    m_socket->disconnect(this);
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->setParent(nullptr);
    deleteLater();
    return socket;
}

void ServerDouble::Connection::push(const QByteArray &piece)
{
    if (!m_keptOpen || (m_phase != Phase::Replying && m_phase != Phase::Open))
        return;
    m_pieces.append(piece);
    if (m_phase == Phase::Open) {
        m_phase = Phase::Replying;
        sendNext();
    }
}

void ServerDouble::Connection::finishStream()
{
    if (!m_keptOpen || (m_phase != Phase::Replying && m_phase != Phase::Open))
        return;
    m_keptOpen = false;
    if (m_phase == Phase::Open) {
        m_phase = Phase::Replying;
        sendNext();
    }
}

void ServerDouble::Connection::processInput()
{
    while (m_phase == Phase::Reading) {
        switch (m_reader.advance()) {
        case HttpRequestReader::Progress::NeedMore:
            return;
        case HttpRequestReader::Progress::Malformed:
            m_phase = Phase::Closed;
            m_socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                            "Connection: close\r\n\r\n");
            closeAfterWriting();
            return;
        case HttpRequestReader::Progress::HeadReady:
            if (m_reader.request().isWebSocketUpgrade() &&
                m_server.webSocketRouteFor(m_reader.request()) != nullptr) {
                m_server.handOff(this);
                return;
            }
            if (m_reader.expectsContinue())
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            break;
        case HttpRequestReader::Progress::Complete: {
            // A refused upgrade leaves the connection in no state for another request.
            const bool closeAfter =
                m_reader.wantsClose() || m_reader.request().isWebSocketUpgrade();
            const RecordedRequest request = m_reader.takeRequest();
            startReply(m_server.replyTo(request), request.method == "HEAD", closeAfter);
            break;
        }
        }
    }
}

void ServerDouble::Connection::startReply(const ScriptedReply &reply, bool headRequest,
                                          bool closeAfter)
{
    m_closeAfter = closeAfter || reply.closesConnection();
    switch (reply.delivery()) {
    case ScriptedReply::Delivery::HangUp:
        m_phase = Phase::Closed;
        closeAfterWriting();
        return;
    case ScriptedReply::Delivery::Stall:
        m_phase = Phase::Stalled;
        return;
    case ScriptedReply::Delivery::Reply:
        break;
    }

    m_phase = Phase::Replying;
    m_reply = reply;
    m_pieces = reply.pieces();
    m_next = 0;
    m_bodySent = 0;
    m_keptOpen = reply.isKeptOpen();
    m_chunked = reply.framing() == ScriptedReply::Framing::Chunked;
    m_bodyAllowed = !headRequest && statusAllowsBody(reply.statusCode());

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.statusCode()) + ' ' +
                      reasonPhrase(reply.statusCode()) + "\r\n";
    for (const auto &[name, value] : reply.headers())
        head += name + ": " + value + "\r\n";
    if (statusAllowsBody(reply.statusCode())) {
        if (m_chunked) {
            head += "Transfer-Encoding: chunked\r\n";
        } else {
            qsizetype length = 0;
            for (const QByteArray &piece : std::as_const(m_pieces))
                length += piece.size();
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
    }
    if (m_closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);
    const std::optional<qsizetype> cut = reply.cutAfterBytes();
    if (m_bodyAllowed && cut && *cut > 0 && !m_pieces.isEmpty() && *cut < m_pieces.first().size()) {
        // Qt's client, handed the head, part of the first chunk and the close in one burst, at
        // times sends the request again and reports success; apart, it reports the break.
        m_socket->flush();
        m_pauseTimer.start(reply.pause());
        return;
    }
    // Otherwise the head leaves together with the first piece, as servers usually send them.
    sendNext();
    m_socket->flush();
}

void ServerDouble::Connection::sendNext()
{
    if (m_phase != Phase::Replying)
        return;
    if (m_bodyAllowed && m_next < m_pieces.size() && !cutReached()) {
        writePiece(m_pieces.at(m_next++));
        if (m_next < m_pieces.size() && !cutReached()) {
            m_pauseTimer.start(m_reply->pause());
            return;
        }
    }
    if (m_reply->cutAfterBytes() && (cutReached() || !m_keptOpen)) {
        m_phase = Phase::Closed;
        closeAfterWriting();
        return;
    }
    if (m_keptOpen && m_bodyAllowed) {
        m_phase = Phase::Open;
        return;
    }
    finishReply();
}

void ServerDouble::Connection::writePiece(const QByteArray &piece)
{
    if (piece.isEmpty())
        return; // an empty chunk would end a chunked body
    QByteArrayView part = piece;
    if (const std::optional<qsizetype> cut = m_reply->cutAfterBytes())
        part = part.first(std::min(part.size(), *cut - m_bodySent));
    QByteArray framed;
    if (m_chunked)
        framed = QByteArray::number(piece.size(), 16) + "\r\n";
    framed += part;
    if (m_chunked && part.size() == piece.size())
        framed += "\r\n";
    m_bodySent += part.size();
    m_socket->write(framed);
    m_socket->flush();
}

bool ServerDouble::Connection::cutReached() const
{
    const std::optional<qsizetype> cut = m_reply->cutAfterBytes();
    return cut && m_bodySent >= *cut;
}

void ServerDouble::Connection::finishReply()
{
    if (m_chunked && m_bodyAllowed)
        m_socket->write("0\r\n\r\n");
    m_reply.reset();
    m_pieces.clear();
    if (m_closeAfter) {
        m_phase = Phase::Closed;
        closeAfterWriting();
        return;
    }
    m_socket->flush();
    m_phase = Phase::Reading;
    // Pipelined requests already buffered raise no further readyRead.
    QMetaObject::invokeMethod(
        this, [this] { processInput(); }, Qt::QueuedConnection);
}

void ServerDouble::Connection::closeAfterWriting()
{
    // Everything written so far still reaches the client; then it reads the end of the stream.
    m_socket->disconnectFromHost();
}

void ServerDouble::Connection::onDisconnected()
{
    const bool replyUnfinished =
        m_phase == Phase::Replying || m_phase == Phase::Open || m_phase == Phase::Stalled;
    m_phase = Phase::Closed;
    m_pauseTimer.stop();
    if (replyUnfinished)
        m_server.noteClientClosedReply();
    deleteLater();
}

ServerDouble::Route::Route(QByteArray method, QString path)
    : m_method(std::move(method)), m_path(std::move(path))
{}

ServerDouble::Route &ServerDouble::Route::reply(ScriptedReply reply)
{
    return replies({std::move(reply)});
}

ServerDouble::Route &ServerDouble::Route::replies(QList<ScriptedReply> replies)
{
    m_replies = std::move(replies);
    m_served = 0;
    m_handler = nullptr;
    return *this;
}

ServerDouble::Route &ServerDouble::Route::handle(Handler handler)
{
    m_replies.clear();
    m_handler = std::move(handler);
    return *this;
}

ScriptedReply ServerDouble::Route::next(const RecordedRequest &request)
{
    if (m_handler)
        return m_handler(request);
    if (m_replies.isEmpty())
        return ScriptedReply::text(500, "Route scripted without a reply");
    return m_replies.at(std::min(m_served++, m_replies.size() - 1));
}

ServerDouble::ServerDouble(QObject *parent)
    : QObject(parent), m_tcpServer(new QTcpServer(this)),
      m_webSocketServer(
          new QWebSocketServer(u"ServerDouble"_s, QWebSocketServer::NonSecureMode, this)),
      m_fallback([](const RecordedRequest &request) {
          return ScriptedReply::text(404, "No route scripted for " + request.method + ' ' +
                                              request.path.toLatin1());
      })
{
    connect(m_tcpServer, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
    connect(m_webSocketServer, &QWebSocketServer::newConnection, this,
            [this] { adoptWebSockets(); });
    if (!m_tcpServer->listen(QHostAddress::LocalHost, 0))
        ADD_FAILURE() << "The server double cannot listen: "
                      << m_tcpServer->errorString().toStdString();
}

ServerDouble::~ServerDouble()
{
    // Torn down while every member is still alive, so nothing dying calls back into a
    // half-destroyed double.
    m_tcpServer->close();
    for (const QPointer<Connection> &connection : std::as_const(m_connections))
        delete connection.data();
    qDeleteAll(m_peers);
    m_peers.clear();
    for (const HandedOff &handedOff : std::as_const(m_handedOff))
        delete handedOff.socket.data();
}

quint16 ServerDouble::port() const
{
    return m_tcpServer->serverPort();
}

QUrl ServerDouble::url(QStringView pathAndQuery) const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(port()) + pathAndQuery.toString());
}

QUrl ServerDouble::webSocketUrl(QStringView pathAndQuery) const
{
    return QUrl(u"ws://127.0.0.1:"_s + QString::number(port()) + pathAndQuery.toString());
}

ServerDouble::Route &ServerDouble::on(QByteArrayView method, QStringView path)
{
    const auto found = std::find_if(m_routes.begin(), m_routes.end(), [&](const auto &route) {
        return route->m_method == method && route->m_path == path;
    });
    if (found != m_routes.end())
        return (*found)->replies({});
    m_routes.push_back(std::unique_ptr<Route>(new Route(method.toByteArray(), path.toString())));
    return *m_routes.back();
}

void ServerDouble::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void ServerDouble::acceptWebSocket(QStringView path, WebSocketHandler onConnected)
{
    m_webSocketRoutes.append({path.toString(), std::move(onConnected)});
}

void ServerDouble::refuseWebSocket(QStringView path, int status)
{
    on("GET", path).reply(ScriptedReply::status(status));
}

QList<RecordedRequest> ServerDouble::requestsTo(QStringView path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (pathMatches(path, request))
            matching.append(request);
    }
    return matching;
}

bool ServerDouble::waitForRequests(qsizetype count, std::chrono::milliseconds timeout)
{
    if (waitForSignalledState(
            this, &ServerDouble::changed, [&] { return m_requests.size() >= count; }, timeout))
        return true;
    ADD_FAILURE() << "The server double received " << m_requests.size() << " of " << count
                  << " requests";
    return false;
}

bool ServerDouble::waitForClientClosedReplies(int count, std::chrono::milliseconds timeout)
{
    if (waitForSignalledState(
            this, &ServerDouble::changed, [&] { return m_clientClosedReplies >= count; }, timeout))
        return true;
    ADD_FAILURE() << "The client closed " << m_clientClosedReplies << " of " << count
                  << " unfinished replies";
    return false;
}

void ServerDouble::sendOnOpenStreams(const QByteArray &piece)
{
    for (Connection *connection : liveConnections())
        connection->push(piece);
}

void ServerDouble::finishOpenStreams()
{
    for (Connection *connection : liveConnections())
        connection->finishStream();
}

WebSocketPeer *ServerDouble::waitForWebSocket(std::chrono::milliseconds timeout)
{
    if (waitForSignalledState(
            this, &ServerDouble::changed, [&] { return m_peersTaken < m_peers.size(); }, timeout))
        return m_peers.at(m_peersTaken++);
    ADD_FAILURE() << "No WebSocket client connected to the server double";
    return nullptr;
}

void ServerDouble::acceptConnections()
{
    m_connections.removeAll(nullptr);
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection())
        m_connections.append(new Connection(socket, *this));
}

void ServerDouble::adoptWebSockets()
{
    while (QWebSocket *webSocket = m_webSocketServer->nextPendingConnection()) {
        const auto found =
            std::find_if(m_handedOff.begin(), m_handedOff.end(), [&](const HandedOff &entry) {
                return entry.socket && entry.socket->peerPort() == webSocket->peerPort();
            });
        if (found == m_handedOff.end()) {
            webSocket->abort();
            webSocket->deleteLater();
            continue;
        }
        const HandedOff handedOff = *found;
        m_handedOff.erase(found);
        // From here the WebSocket alone owns its TCP connection; the WebSocket server would
        // otherwise delete it behind the WebSocket's back once it disconnects.
        handedOff.socket->disconnect(m_webSocketServer);
        handedOff.socket->setParent(webSocket);
        auto *peer = new WebSocketPeer(webSocket, handedOff.request, this);
        m_peers.append(peer);
        if (handedOff.onConnected)
            handedOff.onConnected(*peer);
        Q_EMIT changed();
    }
}

const ServerDouble::WebSocketRoute *
ServerDouble::webSocketRouteFor(const RecordedRequest &request) const
{
    for (const WebSocketRoute &route : m_webSocketRoutes) {
        if (pathMatches(route.path, request))
            return &route;
    }
    return nullptr;
}

void ServerDouble::handOff(Connection *connection)
{
    const RecordedRequest request = connection->pendingHead();
    const WebSocketRoute *route = webSocketRouteFor(request);
    QTcpSocket *socket = connection->releaseSocket();
    socket->setParent(this);
    m_handedOff.removeIf([](const HandedOff &entry) { return entry.socket.isNull(); });
    m_handedOff.append({socket, request, route->onConnected});
    m_requests.append(request);
    // The handshake is still unread in the socket; the WebSocket server answers it.
    m_webSocketServer->handleConnection(socket);
    Q_EMIT changed();
}

ScriptedReply ServerDouble::replyTo(const RecordedRequest &request)
{
    m_requests.append(request);
    Q_EMIT changed();
    for (const std::unique_ptr<Route> &route : m_routes) {
        if (route->m_method == request.method && pathMatches(route->m_path, request))
            return route->next(request);
    }
    return m_fallback(request);
}

void ServerDouble::noteClientClosedReply()
{
    ++m_clientClosedReplies;
    Q_EMIT changed();
}

QList<ServerDouble::Connection *> ServerDouble::liveConnections() const
{
    QList<Connection *> live;
    for (const QPointer<Connection> &connection : m_connections) {
        if (connection)
            live.append(connection.data());
    }
    return live;
}

} // namespace velmorix
