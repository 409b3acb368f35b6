#pragma once

#include "chat/voice/SpeechSocket.h"
#include "core/async/Sleep.h"
#include "core/async/TaskHandle.h"
#include "core/async/WaiterList.h"

#include <QtCore/QObject>

#include <optional>
#include <utility>

class QWebSocket;

namespace velmorix {
struct HTTPRequest;
}

namespace velmorix::chat {

// One speech socket over QWebSocket, on the thread that made it.
//
// QWebSocket has no handshake time-out of its own: the request's time-out is timed with the
// sleeper. Qt 6.4 reports close code 1000 for a connection dropped without a close frame and
// tells a refused upgrade only through its error: an end that follows the error signal has no
// code. The socket ends exactly once; after that nothing Qt reports changes anything, and the
// QWebSocket is let go to finish its closing handshake on its own.
class WebSocketSpeechSocket final : public QObject, public SpeechSocket
{
    Q_OBJECT

public:
    // How long a closed socket waits for the server's half of the closing handshake.
    static constexpr std::chrono::milliseconds closingGrace{5'000};

    WebSocketSpeechSocket(const HTTPRequest &request, Sleeper sleeper);
    ~WebSocketSpeechSocket() override;

    AsyncStream<SpeechSocketEvent> &events() override { return m_events; }
    QCoro::Task<> send(QByteArray bytes, std::stop_token stop) override;
    void close() override;

private:
    using Channel = std::pair<AsyncStream<SpeechSocketEvent>, StreamWriter<SpeechSocketEvent>>;

    WebSocketSpeechSocket(const HTTPRequest &request, Sleeper sleeper, Channel channel);

    void opened();
    void failed();
    void disconnected();
    void finish(std::optional<int> code);
    // Hands the QWebSocket over to itself: it is deleted once disconnected.
    void letGo();
    QCoro::Task<> timeHandshake(std::chrono::milliseconds timeout, std::stop_token stop);

    AsyncStream<SpeechSocketEvent> m_events;
    StreamWriter<SpeechSocketEvent> m_writer;
    Sleeper m_sleeper;
    // Null once the socket has ended.
    QWebSocket *m_socket;
    bool m_isOpen = false;
    bool m_hasFailed = false;
    // Sends that wait for the handshake.
    WaiterList m_openWaiters;
    TaskHandle m_handshakeTimer;
};

} // namespace velmorix::chat
