#include "local/link/WebSocketDeviceConnection.h"

#include "core/async/CancellationError.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

using namespace Qt::StringLiterals;

namespace velmorix::local {

WebSocketDeviceConnection::WebSocketDeviceConnection(const QUrl &url, const QString &token)
    : m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    m_socket->setMaxAllowedIncomingMessageSize(quint64(largestMessage));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(largestMessage));
    connect(m_socket, &QWebSocket::connected, this, [this] {
        m_isOpen = true;
        m_waiters.wakeAll();
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        m_inbox.append(text);
        m_waiters.wakeAll();
    });
    // Read as UTF-8 with invalid sequences replaced: a message is never an error.
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &data) {
        m_inbox.append(QString::fromUtf8(data));
        m_waiters.wakeAll();
    });
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &WebSocketDeviceConnection::failed);
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketDeviceConnection::disconnected);

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    m_socket->open(request);
}

WebSocketDeviceConnection::~WebSocketDeviceConnection()
{
    close();
}

QCoro::Task<> WebSocketDeviceConnection::send(QString text, std::stop_token stop)
{
    while (m_socket && !m_isOpen)
        co_await m_waiters.wait(stop);
    if (!m_socket)
        throw *m_ending;
    m_socket->sendTextMessage(text);
}

QCoro::Task<QString> WebSocketDeviceConnection::receive(std::stop_token stop)
{
    while (m_inbox.isEmpty() && m_socket)
        co_await m_waiters.wait(stop);
    if (!m_inbox.isEmpty())
        co_return m_inbox.takeFirst();
    throw *m_ending;
}

void WebSocketDeviceConnection::close()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close(QWebSocketProtocol::CloseCodeNormal);
    end(DeviceConnectionFailure::closed(QWebSocketProtocol::CloseCodeNormal));
}

std::optional<int> WebSocketDeviceConnection::refusedStatus(const QString &errorText)
{
    static const QRegularExpression status(u"status code: ([1-5][0-9][0-9])(?![0-9])"_s);
    const QRegularExpressionMatch match = status.match(errorText);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

void WebSocketDeviceConnection::failed()
{
    m_hasFailed = true;
    if (m_isOpen)
        return; // the disconnection that follows ends it as lost
    // A failed upgrade never reports a disconnection.
    const std::optional<int> status = refusedStatus(m_socket->errorString());
    end(status ? DeviceConnectionFailure::rejected(*status) : DeviceConnectionFailure::lost());
}

void WebSocketDeviceConnection::disconnected()
{
    const int code = m_socket->closeCode();
    if (m_hasFailed || !m_isOpen || code == 0) {
        end(DeviceConnectionFailure::lost());
        return;
    }
    end(DeviceConnectionFailure::closed(code));
}

void WebSocketDeviceConnection::end(DeviceConnectionFailure failure)
{
    if (!m_socket)
        return;
    m_ending = failure;
    letGo();
    m_waiters.wakeAll();
}

void WebSocketDeviceConnection::letGo()
{
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->setParent(nullptr);
    // Deleted once its closing handshake is over, or cut off after the grace period.
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        QTimer::singleShot(closingGrace, socket, &QWebSocket::abort);
}

} // namespace velmorix::local
