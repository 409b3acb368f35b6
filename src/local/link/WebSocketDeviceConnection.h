#pragma once

#include "core/async/WaiterList.h"
#include "local/link/DeviceConnectionFailure.h"
#include "local/link/DeviceTransport.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <chrono>
#include <optional>

class QWebSocket;

namespace velmorix::local {

// One device connection over QWebSocket.
//
// Qt 6.4 tells a refused upgrade only through the error string ("… status code: 403 …"), so the
// status is read from there; a drop without a close frame still reports close code 1000, so an
// end that follows the error signal is lost, whatever code the socket shows. The connection ends
// exactly once; afterwards the QWebSocket is let go to finish its closing handshake alone.
class WebSocketDeviceConnection final : public QObject, public DeviceConnection
{
    Q_OBJECT

public:
    // The largest incoming message: a single message cannot grow the buffer beyond it.
    static constexpr qint64 largestMessage = 32 * 1024 * 1024;
    // How long a closed socket waits for the server's half of the closing handshake.
    static constexpr std::chrono::milliseconds closingGrace{5'000};

    WebSocketDeviceConnection(const QUrl &url, const QString &token);
    ~WebSocketDeviceConnection() override;

    QCoro::Task<> send(QString text, std::stop_token stop) override;
    QCoro::Task<QString> receive(std::stop_token stop) override;
    void close() override;

    // The HTTP status inside Qt's error text for a refused upgrade.
    static std::optional<int> refusedStatus(const QString &errorText);

private:
    void failed();
    void disconnected();
    void end(DeviceConnectionFailure failure);
    void letGo();

    // Null once the connection has ended.
    QWebSocket *m_socket;
    bool m_isOpen = false;
    bool m_hasFailed = false;
    std::optional<DeviceConnectionFailure> m_ending;
    QStringList m_inbox;
    // Receives and sends waiting for a message, the opening or the end. Callers hold the
    // connection while they wait.
    WaiterList m_waiters;
};

} // namespace velmorix::local
