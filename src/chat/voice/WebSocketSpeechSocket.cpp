#include "chat/voice/WebSocketSpeechSocket.h"

#include "chat/voice/SpeechSocketClosed.h"
#include "core/async/CancellationError.h"
#include "core/net/HTTPRequest.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

namespace velmorix::chat {

WebSocketSpeechSocket::WebSocketSpeechSocket(const HTTPRequest &request, Sleeper sleeper)
    : WebSocketSpeechSocket(request, std::move(sleeper), AsyncStream<SpeechSocketEvent>::create())
{}

WebSocketSpeechSocket::WebSocketSpeechSocket(const HTTPRequest &request, Sleeper sleeper,
                                             Channel channel)
    : m_events(std::move(channel.first)), m_writer(std::move(channel.second)),
      m_sleeper(std::move(sleeper)),
      m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    connect(m_socket, &QWebSocket::connected, this, &WebSocketSpeechSocket::opened);
    connect(m_socket, &QWebSocket::textMessageReceived, this,
            [this](const QString &text) { m_writer.yield(SpeechSocketEvent::message(text)); });
    // Invalid bytes become U+FFFD: a message is never an error.
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &data) {
        m_writer.yield(SpeechSocketEvent::message(QString::fromUtf8(data)));
    });
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &WebSocketSpeechSocket::failed);
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketSpeechSocket::disconnected);

    QNetworkRequest handshake(request.url);
    for (const auto &[name, value] : request.headers)
        handshake.setRawHeader(name, value);
    m_socket->open(handshake);
    m_handshakeTimer = TaskHandle::start([this, timeout = request.timeout](std::stop_token stop) {
        return timeHandshake(timeout, std::move(stop));
    });
}

WebSocketSpeechSocket::~WebSocketSpeechSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close(QWebSocketProtocol::CloseCodeNormal);
        letGo();
    }
}

QCoro::Task<> WebSocketSpeechSocket::send(QByteArray bytes, std::stop_token stop)
{
    // The caller holds the socket while it sends, so `this` outlives every await here.
    if (m_socket && !m_isOpen)
        co_await m_openWaiters.wait(stop);
    if (!m_socket)
        throw SpeechSocketClosed{};
    m_socket->sendBinaryMessage(bytes);
}

void WebSocketSpeechSocket::close()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close(QWebSocketProtocol::CloseCodeNormal);
    finish(std::nullopt);
}

void WebSocketSpeechSocket::opened()
{
    m_isOpen = true;
    m_handshakeTimer.cancel();
    m_writer.yield(SpeechSocketEvent::opened());
    m_openWaiters.wakeAll();
}

void WebSocketSpeechSocket::failed()
{
    m_hasFailed = true;
    // A handshake that fails never reports a disconnection.
    if (!m_isOpen)
        finish(std::nullopt);
}

void WebSocketSpeechSocket::disconnected()
{
    if (m_hasFailed) {
        finish(std::nullopt);
        return;
    }
    const int code = m_socket->closeCode();
    finish(code == 0 ? std::nullopt : std::optional<int>(code));
}

void WebSocketSpeechSocket::finish(std::optional<int> code)
{
    if (!m_socket)
        return;
    letGo();
    m_handshakeTimer.cancel();
    m_writer.fail(std::make_exception_ptr(SpeechSocketClosed(code)));
    m_openWaiters.wakeAll();
}

void WebSocketSpeechSocket::letGo()
{
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->setParent(nullptr);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(closingGrace, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

QCoro::Task<> WebSocketSpeechSocket::timeHandshake(std::chrono::milliseconds timeout,
                                                   std::stop_token stop)
{
    co_await m_sleeper(timeout, stop);
    throwIfStopped(stop);
    if (m_isOpen || !m_socket)
        co_return;
    m_socket->disconnect(this);
    m_socket->abort();
    finish(std::nullopt);
}

} // namespace velmorix::chat
