#pragma once

#include "chat/voice/SpeechClip.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>

#include <functional>
#include <optional>

namespace velmorix::chat {

// The speech output of voice mode. Used on the main thread; its callbacks come there too.
class SpeechPlaying
{
public:
    virtual ~SpeechPlaying() = default;

    // True while queued clips have not finished playing.
    virtual bool isPlaying() const = 0;
    // True when capture cancels the player's own output, so the microphone may stay open.
    virtual bool isEchoFree() const = 0;
    // Replaces the callbacks: the output level while speech plays, and the end of the queue.
    virtual void setCallbacks(std::function<void(double)> onLevel,
                              std::function<void()> onDrained) = 0;
    // Decodes audio as the server's speech endpoint returns it; none when it cannot.
    virtual QCoro::Task<std::optional<SpeechClip>> prepare(QByteArray audio) = 0;
    // Queues a clip this player prepared behind those already queued.
    virtual void enqueue(SpeechClip clip) = 0;
    // Stops the current clip and drops the queue; dropped clips report no completion.
    virtual void stopPlayback() = 0;
    // Stops playback and capture and releases the audio engine.
    virtual void shutdown() = 0;
};

} // namespace velmorix::chat
