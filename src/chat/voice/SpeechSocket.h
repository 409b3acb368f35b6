#pragma once

#include "chat/voice/SpeechSocketEvent.h"
#include "core/async/AsyncStream.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>

#include <stop_token>

namespace velmorix::chat {

// The speech recognition WebSocket as dictation uses it: binary audio frames out, text in.
// Used on the main thread.
class SpeechSocket
{
public:
    virtual ~SpeechSocket() = default;

    // The socket's one stream of events, for a single consumer. It ends by throwing
    // SpeechSocketClosed, also when this side closes; what arrived before the end comes first.
    virtual AsyncStream<SpeechSocketEvent> &events() = 0;
    // Sends one binary message, after the handshake if it is still going on. Throws
    // SpeechSocketClosed (no code) once the socket has ended.
    virtual QCoro::Task<> send(QByteArray bytes, std::stop_token stop) = 0;
    // Ends the socket with close code 1000; the event stream ends with no code. Harmless once
    // ended.
    virtual void close() = 0;
};

} // namespace velmorix::chat
