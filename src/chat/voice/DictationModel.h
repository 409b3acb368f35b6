#pragma once

#include "chat/voice/AudioChunk.h"
#include "chat/voice/LevelMeter.h"
#include "chat/voice/PCMDownsampler.h"
#include "chat/voice/VoiceClock.h"
#include "core/async/AsyncStream.h"
#include "core/async/SharedTask.h"
#include "core/async/TaskGroup.h"
#include "core/async/TaskHandle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velmorix::chat {

class DictationServicing;
class MicrophoneCapturing;
class PendingText;
class SpeechSocket;
struct DictationConfig;
struct SpeechSocketEvent;

// The speech-to-text engine behind the composer's dictation button. While the user speaks it
// meters the microphone, streams 16-bit PCM to the speech socket once the socket has spoken,
// and keeps a 16 kHz copy for the upload; stop() gives the upload's transcription when there
// is one, else the streamed phrases.
//
// Everything runs on the main thread. `run` counts dictations: start() and cancel() change it,
// and every step that resumes after a wait first checks that its run is still current (and the
// phase it expects), so whatever arrives late for an abandoned dictation changes nothing.
class DictationModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY phaseChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY phaseChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(QList<double> levels READ levels NOTIFY levelsChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    // Empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    enum class Phase { Idle, Starting, Recording, Processing };
    Q_ENUM(Phase)

    static constexpr double meterWindow = 0.054;
    static constexpr qsizetype levelHistoryLimit = 240;
    // The most 16 kHz samples one WAV file can hold with every 32-bit size of its header true.
    static constexpr std::int64_t largestUpload = (0xFFFF'FFFFLL - 36) / 2;

    DictationModel(std::shared_ptr<DictationServicing> service,
                   std::shared_ptr<MicrophoneCapturing> microphone, VoiceClock clock,
                   QObject *parent = nullptr);
    // Shows a fixed state over the inert services, for demo screens.
    DictationModel(Phase phase, QList<double> levels, std::optional<QString> error,
                   QObject *parent = nullptr);
    ~DictationModel() override;

    Phase phase() const { return m_phase; }
    bool isRecording() const { return m_phase == Phase::Recording; }
    bool isProcessing() const { return m_phase == Phase::Processing; }
    double level() const { return m_level; }
    const QList<double> &levels() const { return m_levels; }
    const QString &transcript() const { return m_transcript; }
    const std::optional<QString> &error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }

    // Begins a dictation when idle. Awaiting it under `stop` ends only the wait.
    QCoro::Task<> start(std::stop_token stop = {});
    // Ends the recording and gives the dictated text; "" at once unless recording.
    QCoro::Task<QString> stop(std::stop_token stop = {});
    // Abandons the dictation in any phase; a waiting stop() gives "".
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void dismissError();

    // `finalMaxDuration` × 16,000 samples, truncated, within what one upload can hold.
    static std::int64_t finalLimitFor(double finalMaxDuration);
    static bool isSignInFailure(const std::exception_ptr &error);
    static QString startFailureText(const std::exception_ptr &error);

Q_SIGNALS:
    void phaseChanged();
    void levelChanged();
    void levelsChanged();
    void transcriptChanged();
    void errorChanged();

private:
    enum class Path { Upload, Tail };

    QCoro::Task<> runStart(std::int64_t run, std::stop_token stop);
    void adopt(const DictationConfig &config);
    QCoro::Task<> openStream(std::int64_t run, std::stop_token stop);
    QCoro::Task<> readSocket(std::shared_ptr<SpeechSocket> socket, std::int64_t run,
                             std::stop_token stop);
    QCoro::Task<> readMicrophone(AsyncStream<AudioChunk> chunks, std::int64_t run,
                                 std::stop_token stop);
    void consume(const AudioChunk &chunk, std::int64_t run);
    void microphoneEnded(std::int64_t run);
    void receive(const SpeechSocketEvent &event, std::int64_t run);
    void socketEnded(std::optional<int> code, std::int64_t run);
    void beginFinishing(std::shared_ptr<PendingText> pending, Path path, std::int64_t run,
                        std::vector<std::int16_t> samples, bool truncated);
    QCoro::Task<> runUpload(std::vector<std::int16_t> samples, std::int64_t run, bool truncated,
                            std::stop_token stop);
    QCoro::Task<std::optional<QString>> transcribeFinal(std::vector<std::int16_t> samples,
                                                        std::stop_token stop);
    void waitForTail(std::int64_t run);
    QCoro::Task<> runTail(std::int64_t run, std::stop_token stop);
    void stopMicrophone();
    void finish(const QString &text);
    void teardown();
    void failStart(std::int64_t run, const std::exception_ptr &error);

    void setPhase(Phase phase);
    void setLevel(double level);
    void setTranscript(QString transcript);
    void setError(std::optional<QString> error);

    std::shared_ptr<DictationServicing> m_service;
    std::shared_ptr<MicrophoneCapturing> m_microphone;
    VoiceClock m_clock;

    Phase m_phase = Phase::Idle;
    double m_level = 0;
    QList<double> m_levels;
    QString m_transcript;
    std::optional<QString> m_error;

    std::int64_t m_run = 0;
    bool m_isStreaming = true;
    bool m_isFinalEnabled = false;
    std::shared_ptr<SpeechSocket> m_socket;
    std::optional<StreamWriter<QByteArray>> m_outbox;
    bool m_isSocketOpen = false;
    bool m_wasSocketOpened = false;
    double m_lastPhraseAt = 0;
    LevelMeter m_meter{meterWindow};
    PCMDownsampler m_streamDownsampler{8000};
    PCMDownsampler m_finalDownsampler{16000};
    std::vector<std::int16_t> m_finalSamples;
    std::int64_t m_finalLimit = 0;
    double m_finalMaxDuration = 300;
    bool m_isTruncated = false;
    bool m_hasFinalFailed = false;
    std::shared_ptr<PendingText> m_stopWaiter;
    bool m_isWaitingForTail = false;
    // Never cancelled: a stop asked for reaches the microphone even when the model is gone.
    SharedTask<bool> m_microphoneStop;

    // Last, so that the model's going cancels them before anything they use goes.
    TaskGroup m_starts;
    TaskHandle m_captureTask;
    TaskHandle m_socketTask;
    TaskHandle m_senderTask;
    TaskHandle m_finalTask;
    TaskHandle m_tailTask;
};

} // namespace velmorix::chat
