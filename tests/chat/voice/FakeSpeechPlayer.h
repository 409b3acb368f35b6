#pragma once

#include "chat/voice/SpeechPlaying.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace velmorix::chat {

// A speaker the test plays: it prepares WAV bytes (anything else gives no clip), records the
// clips queued on it, and reports output levels and the end of playback only when the test
// says so. Echo-free unless the test turns that off.
class FakeSpeechPlayer final : public SpeechPlaying
{
public:
    bool isPlaying() const override { return !m_queue.empty(); }
    bool isEchoFree() const override { return echoFree; }
    void setCallbacks(std::function<void(double)> onLevel,
                      std::function<void()> onDrained) override;
    QCoro::Task<std::optional<SpeechClip>> prepare(QByteArray audio) override;
    void enqueue(SpeechClip clip) override;
    void stopPlayback() override;
    void shutdown() override;

    // Plays out every queued clip: reports `level` once, then the end of the queue.
    void drain(double level = 0.3);
    void reportLevel(double level);

    // The bytes after the WAV header of each clip queued, in order: what the test's speech
    // server put there.
    QStringList enqueuedTexts() const;
    QStringList queuedTexts() const;

    bool echoFree = true;
    int stops = 0;
    bool isShutDown = false;

private:
    std::function<void(double)> m_onLevel;
    std::function<void()> m_onDrained;
    std::vector<SpeechClip> m_queue;
    std::vector<SpeechClip> m_enqueued;
};

// Audio the fake player accepts: a WAV header followed by `text`.
QByteArray fakeSpeechAudio(const QString &text);

} // namespace velmorix::chat
