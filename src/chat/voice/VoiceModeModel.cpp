#include "chat/voice/VoiceModeModel.h"

#include "chat/voice/InertSpeechPlayer.h"
#include "chat/voice/InertVoice.h"
#include "chat/voice/InertVoiceMode.h"
#include "chat/voice/MicrophoneCapturing.h"
#include "chat/voice/MicrophoneFailure.h"
#include "chat/voice/PCM.h"
#include "chat/voice/SpeechPlaying.h"
#include "chat/voice/VoiceModeServicing.h"
#include "chat/voice/VoiceModeTexts.h"
#include "chat/voice/VoicePhrases.h"
#include "chat/voice/VoiceSentences.h"
#include "chat/voice/VoiceText.h"
#include "core/async/CancellationError.h"
#include "core/async/Outcome.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

using Texts = VoiceModeTexts;

constexpr double levelStep = 0.01;
constexpr double orbGain = 6;
constexpr qsizetype previousTextLength = 500;
constexpr qsizetype spokenTextLength = 1000;
constexpr qsizetype requestIDsKept = 3;

QStringView startFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MicrophoneFailure &failure) {
        if (failure.kind == MicrophoneFailure::Case::Denied)
            return Texts::microphoneDenied;
    } catch (...) {
    }
    return Texts::startFailed;
}

QString newTurnID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QCoro::Task<> stopCapture(std::shared_ptr<MicrophoneCapturing> microphone)
{
    co_await microphone->stopCapture();
}

} // namespace

VoiceModeModel::VoiceModeModel(std::shared_ptr<VoiceModeServicing> service,
                               std::shared_ptr<MicrophoneCapturing> microphone,
                               std::shared_ptr<SpeechPlaying> player,
                               std::function<void()> onChatsChanged, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_microphone(std::move(microphone)),
      m_player(std::move(player)), m_onChatsChanged(std::move(onChatsChanged))
{
    if (!m_onChatsChanged)
        m_onChatsChanged = [] {};
}

VoiceModeModel::~VoiceModeModel()
{
    m_lifetime.request_stop();
}

std::unique_ptr<VoiceModeModel> VoiceModeModel::demo(Phase phase, std::optional<QString> error,
                                                     bool isMicrophoneEnabled, double level)
{
    auto model = std::make_unique<VoiceModeModel>(std::make_shared<InertVoiceMode>(),
                                                  std::make_shared<InertVoice>(),
                                                  std::make_shared<InertSpeechPlayer>(), [] {});
    model->m_phase = phase;
    model->m_error = std::move(error);
    model->m_isMicrophoneEnabled = isMicrophoneEnabled;
    model->m_level = level;
    return model;
}

// --- life cycle ---------------------------------------------------------------------------------

void VoiceModeModel::start()
{
    if (m_hasStarted)
        return;
    m_hasStarted = true;
    m_isAlive = true;
    setPhaseValue(Phase::Connecting);
    m_startTask = TaskHandle::start([this](std::stop_token stop) { return connectSequence(stop); });
}

QCoro::Task<> VoiceModeModel::connectSequence(std::stop_token stop)
{
    Outcome<VoiceModeConfig> config = co_await captured(m_service->config(stop));
    throwIfCancelled(config, stop);
    if (!m_isAlive)
        co_return;
    if (config.error) {
        fail(startFailureText(config.error));
        co_return;
    }
    if (!config.value->isEnabled) {
        fail(Texts::notConfigured);
        co_return;
    }
    setModelName(config.value->model);
    m_about = config.value->about;
    installPlayerCallbacks();

    // Under the model's lifetime, not this task's: a capture that opens after stop() must be
    // seen, so that it is stopped again.
    // The token is a copy: the model may be gone when the start returns.
    const std::stop_token lifetime = m_lifetime.get_token();
    Outcome<AsyncStream<AudioChunk>> capture =
        co_await captured(m_microphone->startCapture(lifetime));
    if (lifetime.stop_requested())
        throw CancellationError();
    if (!m_isAlive) {
        if (capture.value)
            stopMicrophone();
        co_return;
    }
    throwIfCancelled(capture, stop);
    if (capture.error) {
        fail(startFailureText(capture.error));
        co_return;
    }
    auto chunks = std::make_shared<AsyncStream<AudioChunk>>(std::move(*capture.value));
    m_microphoneTask = TaskHandle::start(
        [this, chunks](std::stop_token token) { return listen(std::move(*chunks), token); });

    if (config.value->isSessionBroken) {
        fail(Texts::historyFailed);
        co_return;
    }
    if (config.value->session) {
        const Outcome<std::monostate> opened =
            co_await captured(m_service->openSession(*config.value->session, stop));
        throwIfCancelled(opened, stop);
        if (!m_isAlive)
            co_return;
        if (opened.error) {
            fail(Texts::historyFailed);
            co_return;
        }
        m_session = config.value->session;
        m_onChatsChanged();
    }

    setReply(VoicePhrases::activated.toString());
    say(VoicePhrases::activated);
    const QString greeting = config.value->greeting;
    m_history = {VoiceMessage{VoiceMessage::Role::Assistant, greeting}};
    setReply(greeting);
    m_needsFreshContext = true;
    say(greeting);
    m_speechJobs.push_back({SpeechJob::Kind::Cache, VoicePhrases::willDo.toString(), false});
    m_speechJobs.push_back({SpeechJob::Kind::Cache, VoicePhrases::willExplain.toString(), false});
    pumpSpeech();
}

void VoiceModeModel::installPlayerCallbacks()
{
    // The player calls back on the main thread; the model may be gone by then.
    QPointer<VoiceModeModel> self(this);
    m_player->setCallbacks(
        [self](double level) {
            if (self)
                self->playerLevel(level);
        },
        [self] {
            if (self)
                self->playerDrained();
        });
}

void VoiceModeModel::stop()
{
    if (!m_isAlive)
        return;
    m_isAlive = false;
    ++m_epoch;
    ++m_speechWorkerID;
    m_startTask.cancel();
    m_microphoneTask.cancel();
    m_replyTask.cancel();
    m_speechWorker.cancel();
    m_hasSpeechWorker = false;
    m_speechJobs.clear();
    m_cachedClips.clear();
    m_pendingSpeech = 0;
    m_player->shutdown();
    stopMicrophone();
    setPhaseValue(Phase::Idle);
    setLevel(0);
    setVoicing(false);
    if (m_session)
        m_onChatsChanged();
}

void VoiceModeModel::stopMicrophone()
{
    // Runs to its end whatever happens to the model: stopCapture takes no stop.
    m_microphoneStop = TaskHandle::start(
        [microphone = m_microphone](std::stop_token) { return stopCapture(microphone); });
}

void VoiceModeModel::toggleMicrophone()
{
    m_isMicrophoneEnabled = !m_isMicrophoneEnabled;
    Q_EMIT isMicrophoneEnabledChanged();
    if (m_isMicrophoneEnabled)
        return;
    if (!m_isVoicing)
        setLevel(0);
    m_smoothed = 0;
    m_loudSince.reset();
    m_preroll.clear();
    m_meter.reset();
    discardUtterance();
}

void VoiceModeModel::send(const QString &text)
{
    const QString typed = VoiceText::trimmed(text);
    if (typed.isEmpty() || !m_isAlive || m_phase == Phase::Connecting)
        return;
    bargeIn();
    discardUtterance();
    setPhase(Phase::Thinking);
    const std::int64_t epoch = m_epoch;
    m_replyTask = TaskHandle::start(
        [this, typed, epoch](std::stop_token stop) { return respond(typed, epoch, stop); });
}

// --- listening ----------------------------------------------------------------------------------

QCoro::Task<> VoiceModeModel::listen(AsyncStream<AudioChunk> chunks, std::stop_token stop)
{
    while (std::optional<AudioChunk> chunk = co_await chunks.next(stop))
        process(*chunk);
    if (m_isAlive && !stop.stop_requested())
        fail(Texts::microphoneLost);
}

void VoiceModeModel::process(const AudioChunk &chunk)
{
    if (!m_isAlive || !m_isMicrophoneEnabled)
        return;
    const bool heard =
        m_player->isEchoFree() || (!m_player->isPlaying() && m_audioTime >= m_deafUntil);
    if (!heard) {
        m_audioTime += chunk.duration();
        m_smoothed = 0;
        m_preroll.clear();
        m_meter.reset();
        return;
    }
    const std::vector<std::int16_t> samples =
        m_downsampler.process(chunk.samples, chunk.sampleRate);
    if (m_utterance) {
        m_utterance->insert(m_utterance->end(), samples.begin(), samples.end());
    } else {
        m_preroll.insert(m_preroll.end(), samples.begin(), samples.end());
        if (m_preroll.size() > prerollSamples)
            m_preroll.erase(m_preroll.begin(),
                            m_preroll.end() - static_cast<std::ptrdiff_t>(prerollSamples));
    }
    for (double value : m_meter.process(chunk.samples, chunk.sampleRate)) {
        m_smoothed += (value - m_smoothed) * smoothing;
        m_audioTime += meterWindow;
        detect(std::min(orbGain * m_smoothed, 1.0));
        // Detection may stop the model (through its callbacks) or end the utterance.
        if (!m_isAlive)
            return;
    }
}

void VoiceModeModel::detect(double x)
{
    const double now = m_audioTime;
    if (m_phase == Phase::Listening && !m_player->isPlaying() && std::abs(m_level - x) >= levelStep)
        setLevel(x);
    if (m_phase == Phase::Speaking && m_player->isEchoFree()) {
        if (x >= bargeInLevel) {
            if (!m_loudSince)
                m_loudSince = now;
            if (now - *m_loudSince >= bargeInHold) {
                m_loudSince.reset();
                bargeIn();
            }
        } else {
            m_loudSince.reset();
        }
    }
    if (m_phase != Phase::Listening)
        return;
    if (m_utterance) {
        if (now - m_speechStartedAt.value_or(now) >= longestUtterance) {
            endUtterance();
        } else if (x <= silenceLevel) {
            if (!m_silenceSince)
                m_silenceSince = now;
            if (now - *m_silenceSince >= endingSilence)
                endUtterance();
        } else {
            m_silenceSince.reset();
        }
        return;
    }
    if (x >= startLevel) {
        m_speechStartedAt = now;
        m_silenceSince.reset();
        m_utterance = std::exchange(m_preroll, {});
    }
}

void VoiceModeModel::discardUtterance()
{
    m_utterance.reset();
    m_speechStartedAt.reset();
    m_silenceSince.reset();
}

void VoiceModeModel::endUtterance()
{
    std::vector<std::int16_t> samples =
        std::move(m_utterance).value_or(std::vector<std::int16_t>());
    discardUtterance();
    if (samples.empty()) {
        setPhase(Phase::Listening);
        return;
    }
    setPhase(Phase::Thinking);
    setLevel(0);
    const std::int64_t epoch = m_epoch;
    auto recorded = std::make_shared<std::vector<std::int16_t>>(std::move(samples));
    m_replyTask = TaskHandle::start([this, recorded, epoch](std::stop_token stop) {
        return transcribeAndRespond(std::move(*recorded), epoch, stop);
    });
}

QCoro::Task<> VoiceModeModel::transcribeAndRespond(std::vector<std::int16_t> samples,
                                                   std::int64_t epoch, std::stop_token stop)
{
    QByteArray wav = PCM::wav(samples, targetRate);
    samples = {};
    const Outcome<QString> text = co_await captured(m_service->transcribe(std::move(wav), stop));
    throwIfCancelled(text, stop);
    if (!isCurrent(epoch))
        co_return;
    if (text.error) {
        fail(Texts::transcriptionFailed);
        co_return;
    }
    if (text.value->isEmpty()) {
        setPhase(Phase::Listening);
        co_return;
    }
    co_await respond(*text.value, epoch, stop);
}

void VoiceModeModel::bargeIn()
{
    ++m_epoch;
    m_replyTask.cancel();
    m_isReplyDone = true;
    stopSpeaking();
    setVoicing(false);
    setPhase(Phase::Listening);
}

// --- turns --------------------------------------------------------------------------------------

QCoro::Task<> VoiceModeModel::respond(QString text, std::int64_t epoch, std::stop_token stop)
{
    m_history.push_back({VoiceMessage::Role::User, text});
    setTranscript(text);
    setReply(QString());
    m_needsFreshContext = true;

    const bool isWindowCommand =
        VoicePhrases::isCloseCommand(text) || VoicePhrases::windowEvent(text).has_value();
    if (isWindowCommand && VoicePhrases::isSimpleCommand(text)) {
        co_await answerWindowCommand(text, epoch, stop);
        co_return;
    }
    if (VoicePhrases::isAboutQuestion(text) && !m_about.isEmpty()) {
        co_await answerAbout(text, epoch, stop);
        co_return;
    }
    if (VoicePhrases::isActionRequest(text))
        sayFiller(VoicePhrases::willDo);
    else if (VoicePhrases::isExplainRequest(text))
        sayFiller(VoicePhrases::willExplain);
    co_await streamAnswer(epoch, stop);
}

QCoro::Task<> VoiceModeModel::streamAnswer(std::int64_t epoch, std::stop_token stop)
{
    m_isReplyDone = false;
    std::optional<QString> turnID;
    if (m_session)
        turnID = newTurnID();
    AsyncStream<VoiceReplyEvent> events = m_service->reply(m_history, m_session, turnID);
    Answer answer;
    bool isDone = false;
    bool failed = false;
    try {
        while (std::optional<VoiceReplyEvent> event = co_await events.next(stop)) {
            if (!isCurrent(epoch))
                co_return;
            if (event->kind == VoiceReplyEvent::Kind::Done) {
                isDone = true;
                break;
            }
            answer.raw += event->text;
            handleReplyChunk(answer, answer.scanner.feed(event->text));
        }
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        failed = true;
    }
    throwIfStopped(stop);
    if (!isCurrent(epoch))
        co_return;
    // A stream that ends without the server's "done" may be cut short (an HTTP stream cut in
    // the middle can look complete): what was spoken stays spoken, but half an answer never
    // enters the history that every later request resends.
    if (failed || !isDone) {
        m_isReplyDone = true;
        fail(Texts::noAnswer);
        co_return;
    }
    finishAnswer(answer);
}

void VoiceModeModel::finishAnswer(Answer &answer)
{
    m_isReplyDone = true;
    if (m_session)
        m_onChatsChanged();
    handleReplyChunk(answer, answer.scanner.finish());
    const QString raw = VoiceText::trimmed(answer.raw);
    if (raw.isEmpty()) {
        fail(Texts::noAnswer);
        return;
    }
    const QString pending = VoiceText::trimmed(answer.pending);
    if (answer.notice)
        say(*answer.notice);
    else if (!pending.isEmpty())
        say(pending);
    m_history.push_back({VoiceMessage::Role::Assistant, raw});
    checkIdle();
}

void VoiceModeModel::handleReplyChunk(Answer &answer, const VoiceDirectiveScanner::Result &result)
{
    if (!result.speech.isEmpty()) {
        answer.shown += result.speech;
        answer.pending += result.speech;
        setReply(VoiceText::trimmed(answer.shown));
        VoiceSentences::Split split = VoiceSentences::split(answer.pending);
        const QString joined = split.sentences.join(u' ');
        const qsizetype threshold = answer.pieces == 0 ? VoiceSentences::firstChunkLength
                                                       : VoiceSentences::laterChunkLength;
        if (!joined.isEmpty() && VoiceText::hasAtLeastGraphemes(joined, threshold)) {
            answer.pending = std::move(split.rest);
            ++answer.pieces;
            say(joined);
        }
    }
    // Nothing here is carried out: a reply's directives only choose its closing notice.
    for (const VoiceDirective &directive : result.directives) {
        if (std::holds_alternative<VoiceDirective::Orchestrate>(directive.value) ||
            std::holds_alternative<VoiceDirective::RunAgent>(directive.value) ||
            std::holds_alternative<VoiceDirective::Media>(directive.value)) {
            answer.notice = VoicePhrases::needsChat.toString();
        } else if (const auto *show = std::get_if<VoiceDirective::Show>(&directive.value)) {
            if (show->show.kind != VoiceShow::Kind::Close && !answer.notice)
                answer.notice = VoicePhrases::noWindowOnMac.toString();
        }
    }
}

QCoro::Task<> VoiceModeModel::answerWindowCommand(QString text, std::int64_t epoch,
                                                  std::stop_token stop)
{
    const std::optional<QString> answer = co_await localTurn(
        text, VoiceLocalEvent::NoWindow, VoicePhrases::windowNotOpen.toString(), epoch, stop);
    if (!isCurrent(epoch))
        co_return;
    m_history.push_back(
        {VoiceMessage::Role::Assistant, answer.value_or(VoicePhrases::windowNotOpen.toString())});
    if (!answer)
        co_return;
    setReply(*answer);
    co_await speakPhrase(*answer, epoch, stop);
    checkIdle();
}

QCoro::Task<> VoiceModeModel::answerAbout(QString text, std::int64_t epoch, std::stop_token stop)
{
    const std::optional<QString> answer =
        co_await localTurn(text, VoiceLocalEvent::About, m_about, epoch, stop);
    if (!answer || !isCurrent(epoch))
        co_return;
    sayFiller(VoicePhrases::willExplain);
    m_history.push_back({VoiceMessage::Role::Assistant, *answer});
    setReply(*answer);
    for (const QString &piece : VoiceSentences::chunks(*answer))
        say(piece);
    checkIdle();
}

QCoro::Task<std::optional<QString>> VoiceModeModel::localTurn(QString text, VoiceLocalEvent event,
                                                              QString phrase, std::int64_t epoch,
                                                              std::stop_token stop)
{
    if (!m_session)
        co_return std::optional<QString>(phrase);
    m_isReplyDone = false;
    const Outcome<QString> answer =
        co_await captured(m_service->localTurn(*m_session, newTurnID(), text, event, stop));
    throwIfCancelled(answer, stop);
    if (!isCurrent(epoch))
        co_return std::nullopt;
    m_isReplyDone = true;
    if (answer.error) {
        fail(Texts::saveFailed);
        co_return std::nullopt;
    }
    m_onChatsChanged();
    co_return std::optional<QString>(*answer.value);
}

// --- speech -------------------------------------------------------------------------------------

void VoiceModeModel::say(QStringView text)
{
    QString cleaned = VoicePhrases::clean(text);
    if (!m_isAlive || cleaned.isEmpty())
        return;
    ++m_pendingSpeech;
    m_speechJobs.push_back({SpeechJob::Kind::Say, std::move(cleaned), m_needsFreshContext});
    m_needsFreshContext = false;
    pumpSpeech();
}

void VoiceModeModel::pumpSpeech()
{
    if (!m_isAlive || m_hasSpeechWorker || m_speechJobs.empty())
        return;
    const std::int64_t generation = ++m_speechWorkerID;
    m_hasSpeechWorker = true;
    m_speechWorker = TaskHandle::start(
        [this, generation](std::stop_token stop) { return runSpeechWorker(generation, stop); });
}

QCoro::Task<> VoiceModeModel::runSpeechWorker(std::int64_t generation, std::stop_token stop)
{
    // The player outlives every await of this worker, even when the model goes meanwhile.
    const std::shared_ptr<SpeechPlaying> player = m_player;
    auto current = [this, generation] { return m_isAlive && generation == m_speechWorkerID; };
    while (current() && !m_speechJobs.empty()) {
        const SpeechJob job = m_speechJobs.front();
        m_speechJobs.pop_front();

        if (job.kind == SpeechJob::Kind::Cache) {
            const Outcome<VoiceSpeech> speech =
                co_await captured(m_service->speech(job.text, QString(), {}, stop));
            throwIfCancelled(speech, stop);
            if (speech.error || !current())
                continue;
            const std::optional<SpeechClip> clip = co_await player->prepare(speech.value->audio);
            throwIfStopped(stop);
            if (clip && current())
                m_cachedClips.insert(job.text, *clip);
            continue;
        }

        if (job.fresh) {
            m_spokenText.clear();
            m_requestIDs.clear();
        }
        const QString previous = VoiceText::lastGraphemes(m_spokenText, previousTextLength);
        m_spokenText = VoiceText::trimmedKeepingLineBreaks(
            VoiceText::lastGraphemes(m_spokenText + u' ' + job.text, spokenTextLength));
        const QStringList previousIDs =
            m_requestIDs.mid(std::max<qsizetype>(0, m_requestIDs.size() - requestIDsKept));
        const Outcome<VoiceSpeech> speech =
            co_await captured(m_service->speech(job.text, previous, previousIDs, stop));
        throwIfCancelled(speech, stop);
        if (!current())
            co_return;
        if (speech.error) {
            fail(Texts::speechFailed);
            finishPiece();
            continue;
        }
        if (speech.value->requestID) {
            m_requestIDs.append(*speech.value->requestID);
            if (m_requestIDs.size() > requestIDsKept)
                m_requestIDs = m_requestIDs.mid(m_requestIDs.size() - requestIDsKept);
        }
        const std::optional<SpeechClip> clip = co_await player->prepare(speech.value->audio);
        throwIfStopped(stop);
        if (!current())
            co_return;
        if (clip) {
            setPhase(Phase::Speaking);
            player->enqueue(*clip);
        }
        finishPiece();
    }
    if (generation == m_speechWorkerID)
        m_hasSpeechWorker = false;
}

void VoiceModeModel::finishPiece()
{
    m_pendingSpeech = std::max(0, m_pendingSpeech - 1);
    checkIdle();
}

void VoiceModeModel::stopSpeaking()
{
    ++m_speechWorkerID;
    m_speechWorker.cancel();
    m_hasSpeechWorker = false;
    std::erase_if(m_speechJobs,
                  [](const SpeechJob &job) { return job.kind == SpeechJob::Kind::Say; });
    m_pendingSpeech = 0;
    m_needsFreshContext = true;
    m_player->stopPlayback();
    pumpSpeech();
}

void VoiceModeModel::sayFiller(QStringView phrase)
{
    const auto cached = m_cachedClips.constFind(phrase.toString());
    if (cached != m_cachedClips.cend()) {
        m_player->enqueue(*cached);
        return;
    }
    say(phrase);
}

QCoro::Task<> VoiceModeModel::speakPhrase(QString text, std::int64_t epoch, std::stop_token stop)
{
    const auto cached = m_cachedClips.constFind(text);
    if (cached != m_cachedClips.cend()) {
        setPhase(Phase::Speaking);
        m_player->enqueue(*cached);
        co_return;
    }
    const std::shared_ptr<SpeechPlaying> player = m_player;
    const Outcome<VoiceSpeech> speech =
        co_await captured(m_service->speech(text, QString(), {}, stop));
    throwIfCancelled(speech, stop);
    if (!isCurrent(epoch))
        co_return;
    if (speech.error) {
        say(text);
        co_return;
    }
    const std::optional<SpeechClip> clip = co_await player->prepare(speech.value->audio);
    throwIfStopped(stop);
    if (!clip || !isCurrent(epoch))
        co_return;
    m_cachedClips.insert(text, *clip);
    setPhase(Phase::Speaking);
    player->enqueue(*clip);
}

void VoiceModeModel::playerLevel(double x)
{
    if (!m_isAlive)
        return;
    if (m_phase != Phase::Speaking && !m_player->isPlaying())
        return;
    if (m_isVoicing && std::abs(m_level - x) < levelStep)
        return;
    setLevel(x);
    setVoicing(true);
}

void VoiceModeModel::playerDrained()
{
    if (!m_isAlive)
        return;
    if (m_isVoicing) {
        setVoicing(false);
        setLevel(0);
    }
    if (!m_isReplyDone) {
        setPhase(Phase::Thinking);
    } else if (m_pendingSpeech < 1) {
        if (!m_player->isEchoFree())
            m_deafUntil = m_audioTime + echoTail;
        setPhase(Phase::Listening);
    }
}

void VoiceModeModel::checkIdle()
{
    if (!m_isAlive || m_pendingSpeech != 0 || m_player->isPlaying())
        return;
    setPhase(m_isReplyDone ? Phase::Listening : Phase::Thinking);
}

// --- published state ----------------------------------------------------------------------------

void VoiceModeModel::setPhase(Phase phase)
{
    if (phase != Phase::Error)
        setError(std::nullopt);
    setPhaseValue(phase);
}

void VoiceModeModel::fail(QStringView text)
{
    setError(text.toString());
    setPhaseValue(Phase::Error);
}

void VoiceModeModel::setPhaseValue(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void VoiceModeModel::setLevel(double level)
{
    if (m_level == level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void VoiceModeModel::setTranscript(const QString &text)
{
    if (m_transcript == text)
        return;
    m_transcript = text;
    Q_EMIT transcriptChanged();
}

void VoiceModeModel::setReply(const QString &text)
{
    if (m_reply == text)
        return;
    m_reply = text;
    Q_EMIT replyChanged();
}

void VoiceModeModel::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void VoiceModeModel::setModelName(const QString &name)
{
    if (m_modelName == name)
        return;
    m_modelName = name;
    Q_EMIT modelNameChanged();
}

void VoiceModeModel::setVoicing(bool voicing)
{
    if (m_isVoicing == voicing)
        return;
    m_isVoicing = voicing;
    Q_EMIT isVoicingChanged();
}

} // namespace velmorix::chat
