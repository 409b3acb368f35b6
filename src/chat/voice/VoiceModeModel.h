#pragma once

#include "chat/voice/AudioChunk.h"
#include "chat/voice/LevelMeter.h"
#include "chat/voice/PCMDownsampler.h"
#include "chat/voice/SpeechClip.h"
#include "chat/voice/VoiceDirectiveScanner.h"
#include "chat/voice/VoiceLocalEvent.h"
#include "chat/voice/VoiceMessage.h"
#include "chat/voice/VoiceModeConfig.h"
#include "core/async/AsyncStream.h"
#include "core/async/TaskHandle.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::chat {

class MicrophoneCapturing;
class SpeechPlaying;
class VoiceModeServicing;

// One spoken conversation with the assistant: it listens to the microphone, finds where an
// utterance begins and ends (in seconds of audio, not by the wall clock), has it transcribed,
// answers window commands and questions about itself locally, otherwise streams the reply,
// speaks it sentence by sentence and lets the user cut it off by speaking.
//
// Everything runs on the main thread. `epoch` counts turns and `speechWorkerID` speech
// workers; every step that resumes after a wait checks that the model is alive and that its
// generation is still current, so late results of an abandoned turn change nothing. Directives
// in a reply are never carried out: they only choose a closing notice.
//
// A model serves one conversation: started once, stopped once.
class VoiceModeModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(QString reply READ reply NOTIFY replyChanged)
    // Empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString modelName READ modelName NOTIFY modelNameChanged)
    Q_PROPERTY(bool isMicrophoneEnabled READ isMicrophoneEnabled NOTIFY isMicrophoneEnabledChanged)
    Q_PROPERTY(bool isVoicing READ isVoicing NOTIFY isVoicingChanged)

public:
    enum class Phase { Idle, Connecting, Listening, Thinking, Speaking, Error };
    Q_ENUM(Phase)

    static constexpr int targetRate = 16000;
    static constexpr double meterWindow = 0.02;
    static constexpr std::size_t prerollSamples = 8000;
    static constexpr double smoothing = 0.4036571343031762;
    static constexpr double startLevel = 0.075;
    static constexpr double silenceLevel = 0.045;
    static constexpr double endingSilence = 0.9;
    static constexpr double longestUtterance = 30;
    static constexpr double bargeInLevel = 0.16;
    static constexpr double bargeInHold = 0.32;
    static constexpr double echoTail = 0.4;

    VoiceModeModel(std::shared_ptr<VoiceModeServicing> service,
                   std::shared_ptr<MicrophoneCapturing> microphone,
                   std::shared_ptr<SpeechPlaying> player, std::function<void()> onChatsChanged,
                   QObject *parent = nullptr);
    ~VoiceModeModel() override;

    // A model that is never started, over the inert services, showing a fixed state.
    static std::unique_ptr<VoiceModeModel> demo(Phase phase, std::optional<QString> error,
                                                bool isMicrophoneEnabled, double level);

    Phase phase() const { return m_phase; }
    double level() const { return m_level; }
    const QString &transcript() const { return m_transcript; }
    const QString &reply() const { return m_reply; }
    const std::optional<QString> &error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    const QString &modelName() const { return m_modelName; }
    bool isMicrophoneEnabled() const { return m_isMicrophoneEnabled; }
    bool isVoicing() const { return m_isVoicing; }

    // Begins the conversation; a second call does nothing.
    Q_INVOKABLE void start();
    // Ends the conversation for good.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggleMicrophone();
    // Answers a typed text in place of speech, interrupting the assistant.
    Q_INVOKABLE void send(const QString &text);

Q_SIGNALS:
    void phaseChanged();
    void levelChanged();
    void transcriptChanged();
    void replyChanged();
    void errorChanged();
    void modelNameChanged();
    void isMicrophoneEnabledChanged();
    void isVoicingChanged();

private:
    struct SpeechJob
    {
        enum class Kind { Say, Cache };
        Kind kind = Kind::Say;
        QString text;
        // A new synthesis context: the text before it is forgotten.
        bool fresh = false;
    };

    // The running streamed answer.
    struct Answer
    {
        QString raw;
        VoiceDirectiveScanner scanner;
        QString shown;
        QString pending;
        int pieces = 0;
        std::optional<QString> notice;
    };

    // Starting and listening.
    QCoro::Task<> connectSequence(std::stop_token stop);
    void installPlayerCallbacks();
    QCoro::Task<> listen(AsyncStream<AudioChunk> chunks, std::stop_token stop);
    void process(const AudioChunk &chunk);
    void detect(double x);
    void endUtterance();
    void discardUtterance();
    QCoro::Task<> transcribeAndRespond(std::vector<std::int16_t> samples, std::int64_t epoch,
                                       std::stop_token stop);
    void bargeIn();
    void stopMicrophone();

    // Turns.
    QCoro::Task<> respond(QString text, std::int64_t epoch, std::stop_token stop);
    QCoro::Task<> streamAnswer(std::int64_t epoch, std::stop_token stop);
    void finishAnswer(Answer &answer);
    void handleReplyChunk(Answer &answer, const VoiceDirectiveScanner::Result &result);
    QCoro::Task<> answerWindowCommand(QString text, std::int64_t epoch, std::stop_token stop);
    QCoro::Task<> answerAbout(QString text, std::int64_t epoch, std::stop_token stop);
    QCoro::Task<std::optional<QString>> localTurn(QString text, VoiceLocalEvent event,
                                                  QString phrase, std::int64_t epoch,
                                                  std::stop_token stop);

    // Speech.
    void say(QStringView text);
    void pumpSpeech();
    QCoro::Task<> runSpeechWorker(std::int64_t generation, std::stop_token stop);
    void stopSpeaking();
    void sayFiller(QStringView phrase);
    QCoro::Task<> speakPhrase(QString text, std::int64_t epoch, std::stop_token stop);
    void playerLevel(double x);
    void playerDrained();
    void checkIdle();
    void finishPiece();

    bool isCurrent(std::int64_t epoch) const { return m_isAlive && epoch == m_epoch; }
    void setPhase(Phase phase);
    void fail(QStringView text);
    void setPhaseValue(Phase phase);
    void setLevel(double level);
    void setTranscript(const QString &text);
    void setReply(const QString &text);
    void setError(std::optional<QString> error);
    void setModelName(const QString &name);
    void setVoicing(bool voicing);

    std::shared_ptr<VoiceModeServicing> m_service;
    std::shared_ptr<MicrophoneCapturing> m_microphone;
    std::shared_ptr<SpeechPlaying> m_player;
    std::function<void()> m_onChatsChanged;

    Phase m_phase = Phase::Idle;
    double m_level = 0;
    QString m_transcript;
    QString m_reply;
    std::optional<QString> m_error;
    QString m_modelName;
    bool m_isMicrophoneEnabled = true;
    bool m_isVoicing = false;

    bool m_hasStarted = false;
    bool m_isAlive = false;
    std::int64_t m_epoch = 0;
    std::optional<VoiceSession> m_session;
    QString m_about;
    std::vector<VoiceMessage> m_history;
    bool m_isReplyDone = true;

    LevelMeter m_meter{meterWindow};
    PCMDownsampler m_downsampler{targetRate};
    double m_smoothed = 0;
    double m_audioTime = 0;
    std::vector<std::int16_t> m_preroll;
    std::optional<std::vector<std::int16_t>> m_utterance;
    std::optional<double> m_speechStartedAt;
    std::optional<double> m_silenceSince;
    std::optional<double> m_loudSince;
    double m_deafUntil = 0;

    std::deque<SpeechJob> m_speechJobs;
    int m_pendingSpeech = 0;
    std::int64_t m_speechWorkerID = 0;
    bool m_hasSpeechWorker = false;
    bool m_needsFreshContext = true;
    QString m_spokenText;
    QStringList m_requestIDs;
    QHash<QString, SpeechClip> m_cachedClips;

    // Requested only when the model goes: a microphone start abandoned by stop() runs on, so
    // that a capture it opens late is stopped again.
    std::stop_source m_lifetime;

    // Last, so that the model's going cancels them before anything they use goes.
    TaskHandle m_microphoneStop;
    TaskHandle m_startTask;
    TaskHandle m_microphoneTask;
    TaskHandle m_replyTask;
    TaskHandle m_speechWorker;
};

} // namespace velmorix::chat
