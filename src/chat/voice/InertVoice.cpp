#include "chat/voice/InertVoice.h"

#include "chat/voice/MicrophoneFailure.h"
#include "chat/voice/SpeechSocket.h"
#include "core/net/APIError.h"

namespace velmorix::chat {

QCoro::Task<DictationConfig> InertVoice::config(std::stop_token)
{
    throw APIError::malformedResponse();
    co_return DictationConfig();
}

QCoro::Task<std::shared_ptr<SpeechSocket>> InertVoice::openStream(std::stop_token)
{
    throw APIError::malformedResponse();
    co_return std::shared_ptr<SpeechSocket>();
}

QCoro::Task<QString> InertVoice::transcribe(QByteArray, std::stop_token)
{
    co_return QString();
}

QCoro::Task<AsyncStream<AudioChunk>> InertVoice::startCapture(std::stop_token)
{
    throw MicrophoneFailure::unavailable();
    co_return AsyncStream<AudioChunk>::create().first;
}

QCoro::Task<> InertVoice::stopCapture()
{
    co_return;
}

} // namespace velmorix::chat
