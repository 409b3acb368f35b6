#pragma once

#include "chat/voice/AudioChunk.h"
#include "core/async/AsyncStream.h"

#include <QCoro/QCoroTask>

#include <stop_token>

namespace velmorix::chat {

// The microphone as dictation and voice mode see it. Called on the main thread.
class MicrophoneCapturing
{
public:
    virtual ~MicrophoneCapturing() = default;

    // Starts capture and gives the chunks for as long as it runs. Throws MicrophoneFailure when
    // access is refused or no input is usable; other errors of the audio system pass unchanged.
    virtual QCoro::Task<AsyncStream<AudioChunk>> startCapture(std::stop_token stop) = 0;
    // Stops capture and finishes the stream startCapture gave; harmless when nothing runs.
    virtual QCoro::Task<> stopCapture() = 0;
};

} // namespace velmorix::chat
