#pragma once

#include "ui/voice/PreparedSpeech.h"

#include <QtCore/QObject>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioFormat>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAudioSink;
class QAudioSource;
class QIODevice;
class QTimer;

namespace velmorix::ui {

class ChunkQueue;

// The microphone and the speaker on the audio thread. It lives there and is called only there
// (the engine posts to it); what it learns goes out through `Events`, called on this thread, which
// the engine forwards to the main thread. A long layout on the main thread never stalls capture.
class AudioWorker final : public QObject
{
    Q_OBJECT

public:
    struct Events
    {
        std::function<void(std::int64_t tapGeneration, bool opened)> opened;
        // The chunk queue went from empty to holding something.
        std::function<void()> chunksWaiting;
        std::function<void(std::int64_t speechGeneration)> clipPlayed;
        std::function<void(std::int64_t speechGeneration, double rms, double seconds)> level;
    };

    static constexpr int chunkFrames = 1024;

    AudioWorker(std::shared_ptr<ChunkQueue> chunks, Events events);
    ~AudioWorker() override;

    // Opens the input at its preferred rate as float and, when given, the output at the playback
    // rate; anything open before is closed first.
    void open(std::int64_t tapGeneration, const QAudioDevice &input,
              const std::optional<QAudioDevice> &output);
    // Stops delivering and releases the streams at once.
    void close();
    // Plays `speech` after what is queued; `generation` comes back with its completion and level.
    void play(std::int64_t generation, std::shared_ptr<const PreparedSpeech> speech);
    // Drops everything queued or buffered for the speaker, at once.
    void silence();

private:
    struct Clip
    {
        std::int64_t generation = 0;
        std::shared_ptr<const PreparedSpeech> speech;
        std::size_t written = 0;
    };
    struct Ending
    {
        std::int64_t generation = 0;
        std::int64_t frame = 0;
    };

    void release();
    bool openSpeaker();
    void closeSpeaker();
    void readInput();
    void feedSpeaker();
    void meter(const float *samples, std::size_t count, std::int64_t generation);
    std::int64_t playedFrames() const;

    std::shared_ptr<ChunkQueue> m_chunks;
    Events m_events;
    std::int64_t m_tapGeneration = 0;

    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QAudioDevice m_inputDevice;
    QAudioFormat m_inputFormat;
    QByteArray m_partialFrame;
    std::vector<float> m_pending;

    std::optional<QAudioDevice> m_outputDevice;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_output = nullptr;
    QTimer *m_feedTimer = nullptr;
    std::deque<Clip> m_clips;
    std::deque<Ending> m_endings;
    std::int64_t m_writtenFrames = 0;
};

} // namespace velmorix::ui
