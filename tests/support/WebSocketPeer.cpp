#include "tests/support/WebSocketPeer.h"

#include "tests/support/ServerDoubleWait.h"

#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>

namespace velmorix {

WebSocketPeer::WebSocketPeer(QWebSocket *socket, RecordedRequest upgradeRequest, QObject *parent)
    : QObject(parent), m_socket(socket), m_upgradeRequest(std::move(upgradeRequest)),
      m_connected(socket->state() == QAbstractSocket::ConnectedState)
{
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        receive({text.toUtf8(), false});
    });
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &data) {
        receive({data, true});
    });
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        m_connected = false;
        Q_EMIT changed();
    });
}

WebSocketPeer::~WebSocketPeer()
{
    // The client sees the server go away abruptly, as when the real one dies.
    m_socket->disconnect(this);
    m_socket->abort();
}

void WebSocketPeer::sendText(const QString &text)
{
    m_socket->sendTextMessage(text);
    m_socket->flush();
}

void WebSocketPeer::sendBinary(const QByteArray &data)
{
    m_socket->sendBinaryMessage(data);
    m_socket->flush();
}

void WebSocketPeer::close(QWebSocketProtocol::CloseCode code, const QString &reason)
{
    m_socket->close(code, reason);
}

void WebSocketPeer::drop()
{
    m_socket->abort();
}

std::optional<WebSocketMessage> WebSocketPeer::waitForMessage(std::chrono::milliseconds timeout)
{
    if (!waitForSignalledState(
            this, &WebSocketPeer::changed, [this] { return m_nextUnread < m_received.size(); },
            timeout)) {
        ADD_FAILURE() << "The WebSocket client sent no message in time";
        return std::nullopt;
    }
    return m_received.at(m_nextUnread++);
}

bool WebSocketPeer::waitForDisconnected(std::chrono::milliseconds timeout)
{
    if (waitForSignalledState(
            this, &WebSocketPeer::changed, [this] { return !m_connected; }, timeout))
        return true;
    ADD_FAILURE() << "The WebSocket connection stayed open";
    return false;
}

QWebSocketProtocol::CloseCode WebSocketPeer::closeCode() const
{
    return m_socket->closeCode();
}

QString WebSocketPeer::closeReason() const
{
    return m_socket->closeReason();
}

void WebSocketPeer::receive(WebSocketMessage message)
{
    m_received.append(message);
    if (m_handler)
        m_handler(*this, message);
    Q_EMIT changed();
}

} // namespace velmorix
