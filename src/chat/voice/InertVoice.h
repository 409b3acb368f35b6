#pragma once

#include "chat/voice/DictationServicing.h"
#include "chat/voice/MicrophoneCapturing.h"

namespace velmorix::chat {

// Stands in for the dictation service and the microphone on demo screens: answers at once,
// touches no network or audio device, and fails the way the model already handles.
class InertVoice final : public DictationServicing, public MicrophoneCapturing
{
public:
    // APIError::malformedResponse.
    QCoro::Task<DictationConfig> config(std::stop_token stop) override;
    // APIError::malformedResponse.
    QCoro::Task<std::shared_ptr<SpeechSocket>> openStream(std::stop_token stop) override;
    // "".
    QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) override;

    // MicrophoneFailure unavailable.
    QCoro::Task<AsyncStream<AudioChunk>> startCapture(std::stop_token stop) override;
    QCoro::Task<> stopCapture() override;
};

} // namespace velmorix::chat
