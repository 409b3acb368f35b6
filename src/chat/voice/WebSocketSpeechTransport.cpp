#include "chat/voice/WebSocketSpeechTransport.h"

#include "chat/voice/WebSocketSpeechSocket.h"

namespace velmorix::chat {

std::shared_ptr<SpeechSocket> WebSocketSpeechTransport::open(const HTTPRequest &request)
{
    return std::make_shared<WebSocketSpeechSocket>(request, m_sleeper);
}

} // namespace velmorix::chat
