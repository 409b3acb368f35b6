#pragma once

#include "chat/voice/MicrophoneCapturing.h"
#include "chat/voice/SpeechPlaying.h"
#include "ui/voice/PreparedSpeech.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <cstdint>
#include <memory>
#include <optional>

class QThread;

namespace velmorix::ui {

class AudioWorker;
class ChunkQueue;
class SoundServerWatch;

// The one way dictation and voice mode reach the sound hardware: the default input as a stream
// of chunks, and in a conversation the speaker for the spoken replies. State lives on the main
// thread; the devices live on one audio thread of the engine's own, and every message between
// the two carries a generation so that late news of an earlier capture or of dropped speech is
// ignored. Without a sandbox there is no permission to ask: a missing or failing input is
// "unavailable". Capture does not cancel the speaker's echo, so voice mode stays half-duplex.
class VoiceAudioEngine final : public QObject,
                               public chat::MicrophoneCapturing,
                               public chat::SpeechPlaying
{
    Q_OBJECT

public:
    enum class Mode { Dictation, Conversation };

    explicit VoiceAudioEngine(Mode mode, QObject *parent = nullptr);
    ~VoiceAudioEngine() override;

    Mode mode() const { return m_mode; }
    bool isCapturing() const { return m_state == State::Running; }
    // Raised whenever queued speech becomes stale.
    std::int64_t generation() const { return m_generation; }

    QCoro::Task<AsyncStream<chat::AudioChunk>> startCapture(std::stop_token stop) override;
    QCoro::Task<> stopCapture() override;

    bool isPlaying() const override { return m_outstanding > 0; }
    bool isEchoFree() const override { return false; }
    void setCallbacks(std::function<void(double)> onLevel,
                      std::function<void()> onDrained) override;
    QCoro::Task<std::optional<chat::SpeechClip>> prepare(QByteArray audio) override;
    void enqueue(chat::SpeechClip clip) override;
    void stopPlayback() override;
    void shutdown() override;

Q_SIGNALS:
    // The audio thread answered an open; the start waits for its own generation.
    void workerAnswered();
    // The input (and speaker) were opened again after the devices changed.
    void tapsReinstalled();

private:
    enum class State { Stopped, Starting, Running };

    void tearDown();
    void restartAfterConfigurationChange();
    void opened(std::int64_t tapGeneration, bool ok);
    void takeChunks();
    void clipPlayed(std::int64_t generation);
    void updateLevel(std::int64_t generation, double rms, double seconds);
    void openTaps();
    template <typename Work>
    void post(Work work);

    const Mode m_mode;
    std::shared_ptr<ChunkQueue> m_chunks;
    std::unique_ptr<QThread> m_thread;
    AudioWorker *m_worker = nullptr;
    SoundServerWatch *m_devices = nullptr;

    State m_state = State::Stopped;
    std::int64_t m_tapGeneration = 0;
    std::optional<StreamWriter<chat::AudioChunk>> m_microphone;
    QHash<std::int64_t, bool> m_answers;
    // Set while the taps are being opened again after a device change: whether speech was
    // queued then, so that voice mode is told it will never finish.
    std::optional<bool> m_restartHadSpeech;

    std::function<void(double)> m_onLevel;
    std::function<void()> m_onDrained;
    std::int64_t m_outstanding = 0;
    std::int64_t m_generation = 0;
    double m_smoothed = 0;
    // The clips this engine prepared, so that a foreign payload is never read as speech.
    QHash<QUuid, std::weak_ptr<const PreparedSpeech>> m_prepared;
};

} // namespace velmorix::ui
