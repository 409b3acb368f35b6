#include "ui/voice/VoiceAudioEngine.h"

#include "chat/voice/MicrophoneFailure.h"
#include "core/async/AwaitSignal.h"
#include "core/async/Suspension.h"
#include "ui/voice/AudioWorker.h"
#include "ui/voice/ChunkQueue.h"
#include "ui/voice/SoundServerWatch.h"
#include "ui/voice/SpeechDecoder.h"
#include "ui/voice/SpeechLevel.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QThread>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QMediaDevices>

namespace velmorix::ui {

namespace {

// The server's default by name, as Qt lists it; Qt's own default when it does not list it yet.
QAudioDevice device(const QList<QAudioDevice> &devices, const QString &name,
                    const QAudioDevice &fallback)
{
    const QByteArray id = name.toUtf8();
    for (const QAudioDevice &each : devices) {
        if (!id.isEmpty() && each.id() == id)
            return each;
    }
    return fallback;
}

} // namespace

VoiceAudioEngine::VoiceAudioEngine(Mode mode, QObject *parent)
    : QObject(parent), m_mode(mode), m_chunks(std::make_shared<ChunkQueue>())
{}

VoiceAudioEngine::~VoiceAudioEngine()
{
    if (m_microphone)
        m_microphone->finish();
    if (m_worker == nullptr)
        return;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

template <typename Work>
void VoiceAudioEngine::post(Work work)
{
    if (m_worker == nullptr) {
        // The audio thread and the device watch come with the first start, so an engine that
        // never captures never reaches the sound server.
        AudioWorker::Events events;
        events.opened = [this](std::int64_t tap, bool ok) {
            QMetaObject::invokeMethod(this, [this, tap, ok] { opened(tap, ok); });
        };
        events.chunksWaiting = [this] {
            QMetaObject::invokeMethod(this, [this] { takeChunks(); });
        };
        events.clipPlayed = [this](std::int64_t generation) {
            QMetaObject::invokeMethod(this, [this, generation] { clipPlayed(generation); });
        };
        events.level = [this](std::int64_t generation, double rms, double seconds) {
            QMetaObject::invokeMethod(
                this, [this, generation, rms, seconds] { updateLevel(generation, rms, seconds); });
        };
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("voice audio"));
        m_worker = new AudioWorker(m_chunks, std::move(events));
        m_worker->moveToThread(m_thread.get());
        m_thread->start(QThread::TimeCriticalPriority);
        m_devices = new SoundServerWatch(this);
        connect(m_devices, &SoundServerWatch::changed, this,
                &VoiceAudioEngine::restartAfterConfigurationChange);
    }
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, work = std::move(work)] { work(*worker); });
}

QCoro::Task<AsyncStream<chat::AudioChunk>> VoiceAudioEngine::startCapture(std::stop_token stop)
{
    throwIfStopped(stop);
    tearDown();
    m_state = State::Starting;
    const std::int64_t tap = m_tapGeneration;
    // The stream exists before the first chunk can arrive, which may be before the answer.
    auto [stream, writer] = AsyncStream<chat::AudioChunk>::create();
    m_microphone = writer;
    openTaps();
    while (!m_answers.contains(tap)) {
        const bool answered = co_await awaitSignal(this, &VoiceAudioEngine::workerAnswered, stop);
        if (!answered)
            throw chat::MicrophoneFailure::unavailable();
    }
    const bool ok = m_answers.take(tap);
    if (tap != m_tapGeneration) {
        // A later start or a stop came first and has ended this stream.
        writer.finish();
        throw chat::MicrophoneFailure::unavailable();
    }
    if (!ok) {
        tearDown();
        throw chat::MicrophoneFailure::unavailable();
    }
    m_state = State::Running;
    co_return std::move(stream);
}

QCoro::Task<> VoiceAudioEngine::stopCapture()
{
    tearDown();
    co_return;
}

void VoiceAudioEngine::shutdown()
{
    tearDown();
}

void VoiceAudioEngine::openTaps()
{
    const std::int64_t tap = m_tapGeneration;
    const QString source = m_devices != nullptr ? m_devices->defaultSource() : QString();
    const QAudioDevice input =
        device(QMediaDevices::audioInputs(), source, QMediaDevices::defaultAudioInput());
    std::optional<QAudioDevice> output;
    if (m_mode == Mode::Conversation) {
        const QString sink = m_devices != nullptr ? m_devices->defaultSink() : QString();
        output = device(QMediaDevices::audioOutputs(), sink, QMediaDevices::defaultAudioOutput());
    }
    post([tap, input, output](AudioWorker &worker) { worker.open(tap, input, output); });
}

void VoiceAudioEngine::tearDown()
{
    if (m_worker != nullptr)
        post([](AudioWorker &worker) { worker.close(); });
    m_state = State::Stopped;
    ++m_tapGeneration;
    m_restartHadSpeech.reset();
    m_chunks->takeAll();
    if (m_microphone) {
        m_microphone->finish();
        m_microphone.reset();
    }
    ++m_generation;
    m_outstanding = 0;
    m_smoothed = 0;
}

void VoiceAudioEngine::restartAfterConfigurationChange()
{
    if (m_state != State::Running || !m_microphone)
        return;
    ++m_generation;
    m_restartHadSpeech = m_restartHadSpeech.value_or(false) || m_outstanding >= 1;
    m_outstanding = 0;
    m_smoothed = 0;
    ++m_tapGeneration;
    openTaps();
}

void VoiceAudioEngine::opened(std::int64_t tapGeneration, bool ok)
{
    if (tapGeneration != m_tapGeneration)
        return;
    if (m_state == State::Starting) {
        m_answers.insert(tapGeneration, ok);
        Q_EMIT workerAnswered();
        return;
    }
    if (!m_restartHadSpeech)
        return;
    const bool hadSpeech = *std::exchange(m_restartHadSpeech, std::nullopt);
    if (!ok) {
        tearDown();
        return;
    }
    Q_EMIT tapsReinstalled();
    if (hadSpeech && m_onDrained)
        m_onDrained();
}

void VoiceAudioEngine::takeChunks()
{
    std::deque<ChunkQueue::Entry> entries = m_chunks->takeAll();
    if (!m_microphone)
        return;
    for (ChunkQueue::Entry &entry : entries) {
        if (entry.generation == m_tapGeneration)
            m_microphone->yield(std::move(entry.chunk));
    }
}

void VoiceAudioEngine::setCallbacks(std::function<void(double)> onLevel,
                                    std::function<void()> onDrained)
{
    m_onLevel = std::move(onLevel);
    m_onDrained = std::move(onDrained);
}

QCoro::Task<std::optional<chat::SpeechClip>> VoiceAudioEngine::prepare(QByteArray audio)
{
    const QPointer<VoiceAudioEngine> self(this);
    auto decoded = std::make_shared<std::optional<PreparedSpeech>>();
    QFutureWatcher<void> watcher;
    Suspension suspension(std::stop_token{});
    connect(&watcher, &QFutureWatcherBase::finished, suspension.context(),
            [&suspension] { suspension.wake(); });
    watcher.setFuture(QtConcurrent::run(
        [audio = std::move(audio), decoded] { *decoded = SpeechDecoder::decode(audio); }));
    co_await suspension;
    if (!self || !*decoded)
        co_return std::nullopt;
    auto speech = std::make_shared<const PreparedSpeech>(std::move(**decoded));
    m_prepared.removeIf([](const auto &entry) { return entry.value().expired(); });
    chat::SpeechClip clip{QUuid::createUuid(), speech};
    m_prepared.insert(clip.id, speech);
    co_return clip;
}

void VoiceAudioEngine::enqueue(chat::SpeechClip clip)
{
    std::shared_ptr<const PreparedSpeech> speech;
    if (const auto kept = m_prepared.value(clip.id).lock(); kept && kept == clip.payload)
        speech = kept;
    if (speech && m_mode == Mode::Conversation && m_state == State::Running) {
        ++m_outstanding;
        post([generation = m_generation, speech](AudioWorker &worker) {
            worker.play(generation, speech);
        });
        return;
    }
    if (m_outstanding > 0)
        return;
    // Nothing will play: say so after the caller's current work, unless speech came meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (generation == m_generation && m_outstanding == 0 && m_onDrained)
                m_onDrained();
        },
        Qt::QueuedConnection);
}

void VoiceAudioEngine::clipPlayed(std::int64_t generation)
{
    if (generation != m_generation || m_outstanding < 1)
        return;
    if (--m_outstanding > 0)
        return;
    m_smoothed = 0;
    if (m_onLevel)
        m_onLevel(0);
    if (m_onDrained)
        m_onDrained();
}

void VoiceAudioEngine::updateLevel(std::int64_t generation, double rms, double seconds)
{
    if (generation != m_generation || m_outstanding <= 0)
        return;
    m_smoothed = SpeechLevel::follow(m_smoothed, rms, seconds);
    if (m_onLevel)
        m_onLevel(SpeechLevel::reported(m_smoothed));
}

void VoiceAudioEngine::stopPlayback()
{
    ++m_generation;
    m_outstanding = 0;
    m_smoothed = 0;
    if (m_worker != nullptr && m_mode == Mode::Conversation)
        post([](AudioWorker &worker) { worker.silence(); });
}

} // namespace velmorix::ui
