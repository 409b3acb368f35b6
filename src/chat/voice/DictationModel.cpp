#include "chat/voice/DictationModel.h"

#include "chat/voice/DictationConfig.h"
#include "chat/voice/DictationFrame.h"
#include "chat/voice/DictationServicing.h"
#include "chat/voice/DictationTexts.h"
#include "chat/voice/InertVoice.h"
#include "chat/voice/MicrophoneCapturing.h"
#include "chat/voice/MicrophoneFailure.h"
#include "chat/voice/PCM.h"
#include "chat/voice/PendingText.h"
#include "chat/voice/SpeechSocket.h"
#include "chat/voice/SpeechSocketClosed.h"
#include "chat/voice/SpeechSocketEvent.h"
#include "core/async/CancellationError.h"
#include "core/async/Outcome.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::chat {

namespace {

using Texts = DictationTexts;

constexpr double levelGain = 18;
constexpr auto tailFirstPause = 300ms;
constexpr auto tailPollInterval = 200ms;
constexpr double tailLongestWait = 13;
constexpr double tailSilence = 5;
constexpr auto uploadWatchdog = 20s;

QCoro::Task<> nothingToDo()
{
    co_return;
}

QCoro::Task<QString> answeredAtOnce(QString text)
{
    co_return text;
}

// Frames go out one at a time, in the order queued; a frame that fails to send is dropped.
QCoro::Task<> sendFrames(std::shared_ptr<SpeechSocket> socket, AsyncStream<QByteArray> frames,
                         std::stop_token stop)
{
    while (std::optional<QByteArray> frame = co_await frames.next(stop)) {
        try {
            co_await socket->send(std::move(*frame), stop);
        } catch (const CancellationError &) {
            throw;
        } catch (...) {
        }
    }
}

// Each stop waits for the one before, so a new capture never starts under a stop in flight.
QCoro::Task<bool> stopAfter(std::shared_ptr<MicrophoneCapturing> microphone,
                            SharedTask<bool> previous)
{
    if (previous.isRunning()) {
        try {
            co_await previous.result({});
        } catch (...) {
        }
    }
    co_await microphone->stopCapture();
    co_return true;
}

QCoro::Task<> cancelAfter(Sleeper sleep, std::chrono::milliseconds delay,
                          std::shared_ptr<std::stop_source> request, std::stop_token stop)
{
    co_await sleep(delay, stop);
    request->request_stop();
}

} // namespace

DictationModel::DictationModel(std::shared_ptr<DictationServicing> service,
                               std::shared_ptr<MicrophoneCapturing> microphone, VoiceClock clock,
                               QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_microphone(std::move(microphone)),
      m_clock(std::move(clock))
{}

DictationModel::DictationModel(Phase phase, QList<double> levels, std::optional<QString> error,
                               QObject *parent)
    : DictationModel(std::make_shared<InertVoice>(), std::make_shared<InertVoice>(),
                     VoiceClock::live(), parent)
{
    m_phase = phase;
    m_level = levels.isEmpty() ? 0 : levels.last();
    m_levels = std::move(levels);
    m_error = std::move(error);
}

DictationModel::~DictationModel()
{
    // Whoever still awaits stop() is not left waiting for a model that is gone.
    if (m_stopWaiter)
        std::exchange(m_stopWaiter, nullptr)->resume(QString());
}

// --- starting ----------------------------------------------------------------------------------

QCoro::Task<> DictationModel::start(std::stop_token stop)
{
    if (m_phase != Phase::Idle)
        return nothingToDo();
    const std::int64_t run = ++m_run;
    setPhase(Phase::Starting);
    setError(std::nullopt);
    setTranscript(QString());
    setLevel(0);
    if (!m_levels.isEmpty()) {
        m_levels.clear();
        Q_EMIT levelsChanged();
    }
    m_lastPhraseAt = 0;
    return m_starts.start([this, run](std::stop_token token) { return runStart(run, token); },
                          std::move(stop));
}

QCoro::Task<> DictationModel::runStart(std::int64_t run, std::stop_token stop)
{
    // The token is stopped only when the model goes: an abandoned start runs on, and finds its
    // run stale after each wait.
    Outcome<DictationConfig> config = co_await captured(m_service->config(stop));
    throwIfStopped(stop);
    if (run != m_run)
        co_return;
    if (config.error) {
        setPhase(Phase::Idle);
        setError(isSignInFailure(config.error) ? Texts::signIn.toString()
                                               : Texts::configFailed.toString());
        co_return;
    }
    adopt(*config.value);
    if (!m_isStreaming && !m_isFinalEnabled) {
        setPhase(Phase::Idle);
        setError(Texts::notConfigured.toString());
        co_return;
    }

    if (m_isStreaming) {
        const Outcome<std::monostate> opened = co_await captured(openStream(run, stop));
        throwIfStopped(stop);
        if (opened.error) {
            failStart(run, opened.error);
            co_return;
        }
    }
    // The socket may have ended meanwhile, or the dictation been cancelled.
    if (run != m_run || m_phase != Phase::Starting)
        co_return;

    if (m_microphoneStop.isRunning())
        co_await m_microphoneStop.result(stop);
    Outcome<AsyncStream<AudioChunk>> capture = co_await captured(m_microphone->startCapture(stop));
    throwIfStopped(stop);
    if (capture.error) {
        failStart(run, capture.error);
        co_return;
    }
    if (run != m_run || m_phase != Phase::Starting) {
        // A microphone that started after its dictation ended is stopped again.
        stopMicrophone();
        co_return;
    }
    setPhase(Phase::Recording);
    m_captureTask = TaskHandle::start(
        [this, run, chunks = std::make_shared<AsyncStream<AudioChunk>>(std::move(*capture.value))](
            std::stop_token token) { return readMicrophone(std::move(*chunks), run, token); });
}

void DictationModel::adopt(const DictationConfig &config)
{
    m_isStreaming = config.isStreamingAvailable;
    m_isFinalEnabled = config.isFinalAvailable;
    m_finalMaxDuration = config.finalMaxDuration;
    m_finalSamples.clear();
    m_isTruncated = false;
    m_hasFinalFailed = false;
    m_finalLimit = finalLimitFor(config.finalMaxDuration);
    m_meter = LevelMeter(meterWindow);
    m_streamDownsampler = PCMDownsampler(config.streamSampleRate);
    m_finalDownsampler = PCMDownsampler(DictationConfig::finalSampleRate);
}

void DictationModel::failStart(std::int64_t run, const std::exception_ptr &error)
{
    if (run != m_run)
        return;
    teardown();
    setPhase(Phase::Idle);
    setError(startFailureText(error));
}

std::int64_t DictationModel::finalLimitFor(double finalMaxDuration)
{
    // Decided in double: a limit past what an integer holds would make the conversion
    // undefined, and past what a WAV header can state would make the upload a broken file.
    const double samples = std::trunc(finalMaxDuration * DictationConfig::finalSampleRate);
    if (!(samples > 0))
        return 0;
    if (samples >= static_cast<double>(largestUpload))
        return largestUpload;
    return static_cast<std::int64_t>(samples);
}

// --- the microphone ----------------------------------------------------------------------------

QCoro::Task<> DictationModel::readMicrophone(AsyncStream<AudioChunk> chunks, std::int64_t run,
                                             std::stop_token stop)
{
    try {
        while (std::optional<AudioChunk> chunk = co_await chunks.next(stop))
            consume(*chunk, run);
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        // A capture that breaks off ends like one that finished.
    }
    throwIfStopped(stop);
    microphoneEnded(run);
}

void DictationModel::consume(const AudioChunk &chunk, std::int64_t run)
{
    if (run != m_run || m_phase != Phase::Recording)
        return;
    const std::vector<double> values = m_meter.process(chunk.samples, chunk.sampleRate);
    if (!values.empty()) {
        for (const double value : values) {
            m_level = std::min(value * levelGain, 1.0);
            m_levels.append(m_level);
        }
        if (m_levels.size() > levelHistoryLimit)
            m_levels.remove(0, m_levels.size() - levelHistoryLimit);
        Q_EMIT levelChanged();
        Q_EMIT levelsChanged();
    }

    if (m_isFinalEnabled && !m_isTruncated) {
        std::vector<std::int16_t> samples =
            m_finalDownsampler.process(chunk.samples, chunk.sampleRate);
        if (static_cast<std::int64_t>(m_finalSamples.size() + samples.size()) > m_finalLimit)
            m_isTruncated = true;
        else
            m_finalSamples.insert(m_finalSamples.end(), samples.begin(), samples.end());
    }

    // Audio from before the socket first spoke, or after it ended, is not streamed.
    if (m_isSocketOpen && m_outbox) {
        const std::vector<std::int16_t> samples =
            m_streamDownsampler.process(chunk.samples, chunk.sampleRate);
        if (!samples.empty())
            m_outbox->yield(PCM::bytes(samples));
    }
}

void DictationModel::microphoneEnded(std::int64_t run)
{
    if (run != m_run || m_phase != Phase::Recording)
        return;
    setLevel(0);
    setError(Texts::microphoneLost.toString());
}

void DictationModel::stopMicrophone()
{
    SharedTask<bool> previous = m_microphoneStop;
    m_microphoneStop = SharedTask<bool>::start(
        [microphone = m_microphone, previous] { return stopAfter(microphone, previous); });
}

// --- the speech socket -------------------------------------------------------------------------

QCoro::Task<> DictationModel::openStream(std::int64_t run, std::stop_token stop)
{
    std::shared_ptr<SpeechSocket> socket = co_await m_service->openStream(stop);
    throwIfStopped(stop);
    if (run != m_run) {
        socket->close();
        co_return;
    }
    m_socket = socket;
    m_isSocketOpen = false;
    m_wasSocketOpened = false;
    auto [frames, outbox] = AsyncStream<QByteArray>::create();
    m_outbox = outbox;
    m_senderTask = TaskHandle::start(
        [socket, frames = std::make_shared<AsyncStream<QByteArray>>(std::move(frames))](
            std::stop_token token) { return sendFrames(socket, std::move(*frames), token); });
    m_socketTask = TaskHandle::start(
        [this, socket, run](std::stop_token token) { return readSocket(socket, run, token); });
}

QCoro::Task<> DictationModel::readSocket(std::shared_ptr<SpeechSocket> socket, std::int64_t run,
                                         std::stop_token stop)
{
    std::optional<int> code;
    try {
        while (std::optional<SpeechSocketEvent> event = co_await socket->events().next(stop))
            receive(*event, run);
    } catch (const CancellationError &) {
        throw;
    } catch (const SpeechSocketClosed &closed) {
        code = closed.code;
    } catch (...) {
    }
    // A reader cancelled by a tear-down reports nothing.
    throwIfStopped(stop);
    socketEnded(code, run);
}

void DictationModel::receive(const SpeechSocketEvent &event, std::int64_t run)
{
    if (run != m_run)
        return;
    m_isSocketOpen = true;
    m_wasSocketOpened = true;
    if (event.kind != SpeechSocketEvent::Kind::Text)
        return;
    const std::optional<QString> phrase = DictationFrame::transcript(event.text);
    if (!phrase)
        return;
    // Phrases count in every phase, late ones while processing too.
    setTranscript(m_transcript.isEmpty() ? *phrase : m_transcript + u' ' + *phrase);
    m_lastPhraseAt = m_clock.now();
}

void DictationModel::socketEnded(std::optional<int> code, std::int64_t run)
{
    if (run != m_run || !m_socket)
        return;
    m_isSocketOpen = false;
    const bool wasWaitingForTail = m_isWaitingForTail;

    if (code == 4401 || code == 1008) {
        const Phase was = m_phase;
        if (was == Phase::Processing)
            finish(m_transcript);
        else
            teardown();
        setPhase(Phase::Idle);
        setError(Texts::signIn.toString());
        if (was == Phase::Recording)
            stopMicrophone();
        return;
    }
    if (!code && m_phase != Phase::Idle)
        setError(Texts::connectionError.toString());
    if (m_isFinalEnabled) {
        // The upload at stop() does not need the socket.
        if (wasWaitingForTail)
            finish(m_transcript);
        return;
    }
    if (wasWaitingForTail) {
        finish(m_transcript);
        return;
    }
    if (m_wasSocketOpened && !m_transcript.trimmed().isEmpty()) {
        // The user can still stop and send what was recognised.
        setError(Texts::connectionLost.toString());
        return;
    }
    const Phase was = m_phase;
    teardown();
    setPhase(Phase::Idle);
    setError(m_wasSocketOpened ? Texts::connectionLostEmpty.toString()
                               : Texts::socketFailed.toString());
    if (was == Phase::Recording)
        stopMicrophone();
}

// --- stopping ----------------------------------------------------------------------------------

QCoro::Task<QString> DictationModel::stop(std::stop_token stop)
{
    if (m_phase != Phase::Recording)
        return answeredAtOnce(QString());
    const std::int64_t run = m_run;
    setPhase(Phase::Processing);
    setLevel(0);
    if (m_error == Texts::connectionLost || m_error == Texts::microphoneLost)
        setError(std::nullopt);
    m_captureTask = TaskHandle();
    if (m_isSocketOpen && m_outbox)
        m_outbox->yield(QByteArray());
    std::vector<std::int16_t> samples = m_finalSamples;
    const bool truncated = m_isTruncated;

    Path path = Path::Tail;
    std::optional<QString> notice;
    if (m_isFinalEnabled && !samples.empty()) {
        if (!truncated)
            path = Path::Upload;
        else if (m_isStreaming)
            notice = Texts::streamedOnly(m_finalMaxDuration);
        else {
            path = Path::Upload;
            notice = Texts::firstPartOnly(m_finalMaxDuration);
        }
    } else if (m_isFinalEnabled && truncated) {
        notice = m_isStreaming ? Texts::streamedOnly(m_finalMaxDuration)
                               : Texts::firstPartOnly(m_finalMaxDuration);
    }
    if (notice)
        setError(notice);
    stopMicrophone();

    auto pending = std::make_shared<PendingText>();
    beginFinishing(pending, path, run, std::move(samples), truncated);
    return PendingText::wait(std::move(pending), std::move(stop));
}

void DictationModel::beginFinishing(std::shared_ptr<PendingText> pending, Path path,
                                    std::int64_t run, std::vector<std::int16_t> samples,
                                    bool truncated)
{
    // Stored first: either path may finish before this returns.
    m_stopWaiter = std::move(pending);
    if (path == Path::Tail) {
        waitForTail(run);
        return;
    }
    m_finalTask = TaskHandle::start(
        [this, run, truncated,
         kept = std::make_shared<std::vector<std::int16_t>>(std::move(samples))](
            std::stop_token token) { return runUpload(std::move(*kept), run, truncated, token); });
}

QCoro::Task<> DictationModel::runUpload(std::vector<std::int16_t> samples, std::int64_t run,
                                        bool truncated, std::stop_token stop)
{
    const std::optional<QString> text = co_await transcribeFinal(std::move(samples), stop);
    throwIfStopped(stop);
    if (run != m_run || m_phase != Phase::Processing)
        co_return;
    if (text && !text->isEmpty()) {
        // A truncated recording keeps its length notice.
        if (!truncated)
            setError(std::nullopt);
        setTranscript(*text);
        finish(*text);
        co_return;
    }
    if (!text)
        m_hasFinalFailed = true;
    waitForTail(run);
}

QCoro::Task<std::optional<QString>>
DictationModel::transcribeFinal(std::vector<std::int16_t> samples, std::stop_token stop)
{
    const QByteArray wav = PCM::wav(samples, DictationConfig::finalSampleRate);
    // The request stops when the watchdog fires or when this task is cancelled.
    auto request = std::make_shared<std::stop_source>();
    std::stop_callback followStop(stop, [request] { request->request_stop(); });
    TaskHandle watchdog =
        TaskHandle::start([sleep = m_clock.sleep, request](std::stop_token token) {
            return cancelAfter(sleep, uploadWatchdog, request, token);
        });
    const Outcome<QString> outcome =
        co_await captured(m_service->transcribe(wav, request->get_token()));
    watchdog.cancel();
    throwIfStopped(stop);
    co_return outcome.value;
}

void DictationModel::waitForTail(std::int64_t run)
{
    m_isWaitingForTail = true;
    m_tailTask =
        TaskHandle::start([this, run](std::stop_token token) { return runTail(run, token); });
}

QCoro::Task<> DictationModel::runTail(std::int64_t run, std::stop_token stop)
{
    const double start = m_clock.now();
    co_await m_clock.sleep(tailFirstPause, stop);
    for (;;) {
        if (run != m_run || m_phase != Phase::Processing)
            co_return;
        const double now = m_clock.now();
        const bool hasText = !m_transcript.trimmed().isEmpty();
        // Ends once the socket has ended, after the longest wait, or once text has stood
        // without a new phrase for a while.
        const bool waits = m_isSocketOpen && now - start < tailLongestWait &&
                           !(hasText && now - m_lastPhraseAt >= tailSilence);
        if (!waits) {
            finish(m_transcript);
            co_return;
        }
        co_await m_clock.sleep(tailPollInterval, stop);
    }
}

// --- finishing and cancelling ------------------------------------------------------------------

void DictationModel::finish(const QString &text)
{
    if (m_phase != Phase::Processing)
        return;
    if (text.trimmed().isEmpty() && m_hasFinalFailed)
        setError(Texts::transcriptionFailed.toString());
    std::shared_ptr<PendingText> pending = std::exchange(m_stopWaiter, nullptr);
    teardown();
    setPhase(Phase::Idle);
    if (pending)
        pending->resume(text);
}

void DictationModel::teardown()
{
    // A task may tear down its own dictation: its handle goes, and the task ends at its next
    // await.
    m_captureTask = TaskHandle();
    m_finalTask = TaskHandle();
    m_tailTask = TaskHandle();
    if (m_outbox) {
        m_outbox->finish();
        m_outbox.reset();
    }
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    m_socketTask = TaskHandle();
    // The socket is closed, so every frame still queued would fail to send anyway.
    m_senderTask = TaskHandle();
    m_isSocketOpen = false;
    m_isWaitingForTail = false;
    m_finalSamples.clear();
    setLevel(0);
}

void DictationModel::cancel()
{
    ++m_run;
    std::shared_ptr<PendingText> pending = std::exchange(m_stopWaiter, nullptr);
    const Phase was = m_phase;
    teardown();
    setPhase(Phase::Idle);
    setLevel(0);
    if (pending)
        pending->resume(QString());
    if (was != Phase::Idle)
        stopMicrophone();
}

void DictationModel::dismissError()
{
    setError(std::nullopt);
}

// --- failures ----------------------------------------------------------------------------------

bool DictationModel::isSignInFailure(const std::exception_ptr &error)
{
    if (isErrorOf<AccessTokenError>(error))
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &failure) {
        const ServerError *server = failure.serverError();
        return server != nullptr && (server->status == 401 || server->status == 403);
    } catch (...) {
    }
    return false;
}

QString DictationModel::startFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MicrophoneFailure &failure) {
        return failure.kind == MicrophoneFailure::Case::Denied
                   ? Texts::microphoneDenied.toString()
                   : Texts::microphoneUnavailable.toString();
    } catch (const AccessTokenError &) {
        return Texts::signIn.toString();
    } catch (...) {
    }
    return Texts::startFailed.toString();
}

// --- observable state --------------------------------------------------------------------------

void DictationModel::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void DictationModel::setLevel(double level)
{
    if (m_level == level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void DictationModel::setTranscript(QString transcript)
{
    if (m_transcript == transcript)
        return;
    m_transcript = std::move(transcript);
    Q_EMIT transcriptChanged();
}

void DictationModel::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

} // namespace velmorix::chat
