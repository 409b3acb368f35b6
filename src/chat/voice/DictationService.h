#pragma once

#include "chat/voice/DictationServicing.h"
#include "core/net/APIClient.h"

#include <memory>

namespace velmorix::chat {

class SpeechSocketTransport;

// Dictation over the shared API client: the settings, the recognition socket on the server's
// own origin and the upload transcription. Calls may overlap; each depends only on its values.
class DictationService final : public DictationServicing
{
public:
    static constexpr std::chrono::seconds handshakeTimeout{30};

    // The socket's token comes from the client's token provider.
    DictationService(APIClient api, std::shared_ptr<SpeechSocketTransport> sockets);

    QCoro::Task<DictationConfig> config(std::stop_token stop) override;
    // The access token goes only into the handshake's Authorization header, never into the URL.
    QCoro::Task<std::shared_ptr<SpeechSocket>> openStream(std::stop_token stop) override;
    // Uploads the file as "dictation.wav"; the reply's "text", trimmed, or "" without one.
    QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) override;

private:
    APIClient m_api;
    std::shared_ptr<SpeechSocketTransport> m_sockets;
};

} // namespace velmorix::chat
