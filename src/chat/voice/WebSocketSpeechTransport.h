#pragma once

#include "chat/voice/SpeechSocketTransport.h"
#include "core/async/Sleep.h"

namespace velmorix::chat {

// Speech sockets over QWebSocket. A value: each socket is its own connection.
class WebSocketSpeechTransport final : public SpeechSocketTransport
{
public:
    // `sleeper` times the handshake.
    explicit WebSocketSpeechTransport(Sleeper sleeper = liveSleeper())
        : m_sleeper(std::move(sleeper))
    {}

    std::shared_ptr<SpeechSocket> open(const HTTPRequest &request) override;

private:
    Sleeper m_sleeper;
};

} // namespace velmorix::chat
