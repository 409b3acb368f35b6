#pragma once

#include "chat/voice/VoiceModeServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// Voice mode over the shared API client, under "/api/v1/voice/". Stateless: calls may overlap,
// each depends only on its values.
class VoiceModeService final : public VoiceModeServicing
{
public:
    explicit VoiceModeService(APIClient api) : m_api(std::move(api)) {}

    QCoro::Task<VoiceModeConfig> config(std::stop_token stop) override;
    QCoro::Task<> openSession(VoiceSession session, std::stop_token stop) override;
    // APIError::malformedResponse when the reply has no "answer" string.
    QCoro::Task<QString> localTurn(VoiceSession session, QString turnID, QString utterance,
                                   VoiceLocalEvent event, std::stop_token stop) override;
    // Uploads the file as "speech.wav".
    QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) override;
    // A server "error" fails the stream with VoiceReplyFailure; data that is not a JSON object
    // is skipped; nothing is read after "done". A stream that ends without "done" just ends:
    // the consumer sees no done event and must not take the answer for a whole one.
    AsyncStream<VoiceReplyEvent> reply(std::vector<VoiceMessage> messages,
                                       std::optional<VoiceSession> session,
                                       std::optional<QString> turnID) override;
    QCoro::Task<VoiceSpeech> speech(QString text, QString previousText,
                                    QStringList previousRequestIDs, std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
