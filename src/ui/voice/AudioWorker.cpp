#include "ui/voice/AudioWorker.h"

#include "ui/voice/ChunkQueue.h"
#include "ui/voice/SpeechLevel.h"

#include <QtCore/QTimer>
#include <QtMultimedia/QAudioSink>
#include <QtMultimedia/QAudioSource>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmorix::ui {

namespace {

// Often enough that the speaker's buffer never runs dry between two clips.
constexpr std::chrono::milliseconds feedInterval{10};

QAudioFormat speakerFormat()
{
    QAudioFormat format;
    format.setSampleRate(PreparedSpeech::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

// Qt 6.4's PulseAudio streams run this thread's event loop while they are destroyed: work queued
// behind the call that lets one go (a start behind a stop) would run inside that call and be
// undone by the rest of it. A stream is stopped at once and destroyed from the loop itself.
template <typename Stream>
void retire(std::unique_ptr<Stream> &stream)
{
    if (!stream)
        return;
    stream->stop();
    stream.release()->deleteLater();
}

} // namespace

AudioWorker::AudioWorker(std::shared_ptr<ChunkQueue> chunks, Events events)
    : m_chunks(std::move(chunks)), m_events(std::move(events))
{}

AudioWorker::~AudioWorker()
{
    release();
}

void AudioWorker::open(std::int64_t tapGeneration, const QAudioDevice &input,
                       const std::optional<QAudioDevice> &output)
{
    release();
    m_tapGeneration = tapGeneration;
    m_inputDevice = input;
    QAudioFormat format = input.preferredFormat();
    format.setSampleFormat(QAudioFormat::Float);
    if (input.isNull() || format.sampleRate() <= 0 || format.channelCount() <= 0) {
        release();
        m_events.opened(tapGeneration, false);
        return;
    }
    m_inputFormat = format;
    m_source = std::make_unique<QAudioSource>(input, format);
    m_input = m_source->start();
    if (m_input == nullptr || m_source->error() != QAudio::NoError) {
        release();
        m_events.opened(tapGeneration, false);
        return;
    }
    connect(m_input, &QIODevice::readyRead, this, &AudioWorker::readInput);
    if (output) {
        m_outputDevice = output;
        if (!openSpeaker()) {
            release();
            m_events.opened(tapGeneration, false);
            return;
        }
    }
    m_events.opened(tapGeneration, true);
}

void AudioWorker::close()
{
    m_tapGeneration = -1;
    release();
}

void AudioWorker::release()
{
    if (m_input != nullptr)
        m_input->disconnect(this);
    m_input = nullptr;
    retire(m_source);
    m_partialFrame.clear();
    m_pending.clear();
    closeSpeaker();
    m_inputDevice = QAudioDevice();
    m_outputDevice.reset();
    m_clips.clear();
    m_endings.clear();
}

void AudioWorker::play(std::int64_t generation, std::shared_ptr<const PreparedSpeech> speech)
{
    if (!m_sink || !speech || speech->samples.empty())
        return;
    m_clips.push_back({generation, std::move(speech), 0});
    feedSpeaker();
    m_feedTimer->start();
}

void AudioWorker::silence()
{
    m_clips.clear();
    m_endings.clear();
    if (!m_sink)
        return;
    // A new stream is the one sure way to drop what the sound server has buffered already.
    closeSpeaker();
    openSpeaker();
}

bool AudioWorker::openSpeaker()
{
    if (!m_outputDevice)
        return false;
    m_sink = std::make_unique<QAudioSink>(*m_outputDevice, speakerFormat());
    m_output = m_sink->start();
    m_writtenFrames = 0;
    if (m_output == nullptr || m_sink->error() != QAudio::NoError) {
        retire(m_sink);
        m_output = nullptr;
        return false;
    }
    if (m_feedTimer == nullptr) {
        m_feedTimer = new QTimer(this);
        m_feedTimer->setInterval(feedInterval);
        connect(m_feedTimer, &QTimer::timeout, this, &AudioWorker::feedSpeaker);
    }
    return true;
}

void AudioWorker::closeSpeaker()
{
    if (m_feedTimer != nullptr)
        m_feedTimer->stop();
    m_output = nullptr;
    retire(m_sink);
}

void AudioWorker::readInput()
{
    if (m_input == nullptr)
        return;
    const QByteArray data = m_partialFrame + m_input->readAll();
    const int frameBytes = m_inputFormat.bytesPerFrame();
    const qsizetype frames = data.size() / frameBytes;
    m_pending.reserve(m_pending.size() + static_cast<std::size_t>(frames));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float first = 0;
        std::memcpy(&first, data.constData() + frame * frameBytes, sizeof first);
        m_pending.push_back(first);
    }
    m_partialFrame = data.sliced(frames * frameBytes);

    std::size_t at = 0;
    while (m_pending.size() - at >= chunkFrames) {
        chat::AudioChunk chunk;
        chunk.samples.assign(m_pending.begin() + static_cast<std::ptrdiff_t>(at),
                             m_pending.begin() + static_cast<std::ptrdiff_t>(at + chunkFrames));
        chunk.sampleRate = m_inputFormat.sampleRate();
        at += chunkFrames;
        if (m_chunks->push({m_tapGeneration, std::move(chunk)}))
            m_events.chunksWaiting();
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
}

void AudioWorker::feedSpeaker()
{
    if (!m_sink)
        return;
    qint64 room = m_sink->bytesFree() / static_cast<qint64>(sizeof(float));
    while (room > 0 && !m_clips.empty()) {
        Clip &clip = m_clips.front();
        const std::size_t left = clip.speech->samples.size() - clip.written;
        const auto count = std::min<std::size_t>(left, static_cast<std::size_t>(room));
        const float *from = clip.speech->samples.data() + clip.written;
        const qint64 bytes = m_output->write(reinterpret_cast<const char *>(from),
                                             static_cast<qint64>(count * sizeof(float)));
        const auto written = static_cast<std::size_t>(std::max<qint64>(bytes, 0)) / sizeof(float);
        if (written == 0)
            break;
        meter(from, written, clip.generation);
        clip.written += written;
        m_writtenFrames += static_cast<std::int64_t>(written);
        room -= static_cast<qint64>(written);
        if (clip.written == clip.speech->samples.size()) {
            m_endings.push_back({clip.generation, m_writtenFrames});
            m_clips.pop_front();
        }
    }
    const std::int64_t played = playedFrames();
    while (!m_endings.empty() && m_endings.front().frame <= played) {
        const std::int64_t generation = m_endings.front().generation;
        m_endings.pop_front();
        m_events.clipPlayed(generation);
    }
    if (m_clips.empty() && m_endings.empty())
        m_feedTimer->stop();
}

void AudioWorker::meter(const float *samples, std::size_t count, std::int64_t generation)
{
    for (std::size_t at = 0; at < count; at += chunkFrames) {
        const std::size_t length = std::min<std::size_t>(chunkFrames, count - at);
        double sum = 0;
        for (std::size_t i = 0; i < length; ++i)
            sum += static_cast<double>(samples[at + i]) * samples[at + i];
        const double rms = std::sqrt(sum / static_cast<double>(length));
        if (rms > SpeechLevel::silence)
            m_events.level(generation, rms,
                           static_cast<double>(length) / PreparedSpeech::sampleRate);
    }
}

std::int64_t AudioWorker::playedFrames() const
{
    // What the sound server has taken and not yet given back as room is still to be heard.
    const qint64 queued = (m_sink->bufferSize() - m_sink->bytesFree()) / qint64(sizeof(float));
    return m_writtenFrames - std::max<qint64>(queued, 0);
}

} // namespace velmorix::ui
