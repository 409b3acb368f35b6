#pragma once

#include "chat/voice/VoiceModeServicing.h"

namespace velmorix::chat {

// Stands in for the voice mode service on demo screens: answers at once, touches no network,
// and reads a configuration that is not enabled. (A separate type from InertVoice, whose
// dictation config() returns another type under the same name.)
class InertVoiceMode final : public VoiceModeServicing
{
public:
    // Not enabled, everything empty, no session.
    QCoro::Task<VoiceModeConfig> config(std::stop_token stop) override;
    QCoro::Task<> openSession(VoiceSession session, std::stop_token stop) override;
    // "".
    QCoro::Task<QString> localTurn(VoiceSession session, QString turnID, QString utterance,
                                   VoiceLocalEvent event, std::stop_token stop) override;
    // "".
    QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) override;
    // Finishes at once, without events and without error.
    AsyncStream<VoiceReplyEvent> reply(std::vector<VoiceMessage> messages,
                                       std::optional<VoiceSession> session,
                                       std::optional<QString> turnID) override;
    // APIError::malformedResponse.
    QCoro::Task<VoiceSpeech> speech(QString text, QString previousText,
                                    QStringList previousRequestIDs, std::stop_token stop) override;
};

} // namespace velmorix::chat
