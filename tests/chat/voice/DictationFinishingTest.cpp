#include "chat/voice/DictationModel.h"
#include "chat/voice/DictationTexts.h"
#include "core/net/APIError.h"
#include "tests/chat/voice/DictationFakes.h"
#include "tests/chat/voice/FileMicrophone.h"
#include "tests/chat/voice/VirtualClock.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Phase = DictationModel::Phase;
using Texts = DictationTexts;

// The model over the scripted service, a quiet microphone and the virtual clock.
struct Rig
{
    explicit Rig(DictationConfig config,
                 std::vector<float> samples = std::vector<float>(48000, 0.01f), double rate = 48000,
                 std::size_t chunk = 4800)
        : service(std::make_shared<FakeDictationService>()),
          microphone(std::make_shared<FileMicrophone>(std::move(samples), rate, chunk)),
          model(std::make_unique<DictationModel>(service, microphone, time.clock()))
    {
        service->configValue = config;
    }

    void settle()
    {
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }
    // Recording, the socket open and `chunks` chunks heard.
    void record(std::size_t chunks = 2)
    {
        runToEnd(model->start());
        EXPECT_EQ(model->phase(), Phase::Recording);
        if (!service->sockets.empty()) {
            service->socket().opened();
            settle();
        }
        microphone->pump(chunks);
        settle();
    }
    FakeSocket &socket() { return service->socket(); }
    void say(const QString &phrase)
    {
        socket().say(uR"({"event":"transcript","phrase":{"text":")"_s + phrase + u"\"}}"_s);
        settle();
    }
    std::shared_ptr<Launched<QString>> stop()
    {
        auto stopped = launch(model->stop());
        settle();
        return stopped;
    }
    // Moves time in steps of `step` until `seconds` have passed or the stop has answered.
    void advance(double seconds, const std::shared_ptr<Launched<QString>> &stopped,
                 double step = 0.1)
    {
        for (double passed = 0; passed < seconds - 1e-9 && !stopped->ended; passed += step) {
            time.advance(step);
            settle();
        }
    }

    VirtualClock time;
    std::shared_ptr<FakeDictationService> service;
    std::shared_ptr<FileMicrophone> microphone;
    std::unique_ptr<DictationModel> model;
};

DictationConfig streamingOnly()
{
    return DictationConfig{8000, true, false, 300};
}

DictationConfig withUpload(bool streaming = true, double limit = 300)
{
    return DictationConfig{8000, streaming, true, limit};
}

TEST(DictationFinishingTest, TheTailWaitsForFiveSecondsOfSilenceAfterTheLastPhrase)
{
    Rig rig(streamingOnly());
    rig.record();
    rig.say(u"раз"_s);
    const double stoppedAt = rig.time.now();
    auto stopped = rig.stop();

    rig.advance(1, stopped);
    rig.say(u"два"_s);
    rig.advance(3, stopped);
    rig.say(u"три"_s);
    const double lastPhraseAt = rig.time.now();
    rig.advance(4.9, stopped);
    EXPECT_FALSE(stopped->ended) << "phrases may still come";
    rig.advance(0.3, stopped);

    ASSERT_TRUE(stopped->ended);
    EXPECT_EQ(stopped->value, u"раз два три"_s);
    EXPECT_NEAR(rig.time.now() - lastPhraseAt, 5, 0.21);
    EXPECT_LT(rig.time.now() - stoppedAt, 13);
    EXPECT_EQ(rig.model->phase(), Phase::Idle);
    EXPECT_TRUE(rig.socket().closed);
    EXPECT_EQ(rig.time.sleeping(), 0u);
}

TEST(DictationFinishingTest, TheTailEndsAfterThirteenSecondsWhateverComes)
{
    struct Case
    {
        const char *name;
        bool talks;
    };
    for (const Case c : {Case{"silence", false}, Case{"endless phrases", true}}) {
        SCOPED_TRACE(c.name);
        Rig rig(streamingOnly());
        rig.record();
        const double stoppedAt = rig.time.now();
        auto stopped = rig.stop();
        for (int second = 0; second < 14 && !stopped->ended; ++second) {
            if (c.talks)
                rig.say(u"ещё"_s);
            rig.advance(1, stopped);
        }
        ASSERT_TRUE(stopped->ended);
        EXPECT_NEAR(rig.time.now() - stoppedAt, 13, 0.21);
        EXPECT_EQ(stopped->value->isEmpty(), !c.talks);
        EXPECT_EQ(rig.model->error(), std::nullopt);
    }
}

TEST(DictationFinishingTest, TheTailEndsWithTheSocket)
{
    // Closed by the server after the end frame: the answer comes with the close.
    Rig closing(streamingOnly());
    closing.record();
    closing.say(u"привет"_s);
    auto stopped = closing.stop();
    closing.advance(0.5, stopped);
    closing.socket().end(1000);
    closing.settle();
    ASSERT_TRUE(stopped->ended);
    EXPECT_EQ(stopped->value, u"привет"_s);
    EXPECT_NEAR(closing.time.now() - 1000, 0.5, 1e-9);

    // Ended while recording: the first pause of the tail is all.
    Rig lost(streamingOnly());
    lost.record();
    lost.say(u"привет"_s);
    lost.socket().end(std::nullopt);
    lost.settle();
    EXPECT_EQ(lost.model->error(), Texts::connectionLost.toString());
    auto answer = lost.stop();
    lost.advance(0.3, answer, 0.3);
    ASSERT_TRUE(answer->ended);
    EXPECT_EQ(answer->value, u"привет"_s);
}

TEST(DictationFinishingTest, TheUploadedTranscriptionReplacesTheStreamedText)
{
    Rig rig(withUpload());
    rig.record(3);
    rig.say(u"привет мир"_s);
    rig.socket().end(std::nullopt);
    rig.settle();
    ASSERT_EQ(rig.model->error(), Texts::connectionError.toString());
    EXPECT_EQ(rig.model->phase(), Phase::Recording) << "the upload needs no socket";
    rig.service->uploadText = u"Привет, мир!"_s;

    auto stopped = rig.stop();

    ASSERT_TRUE(stopped->ended);
    EXPECT_EQ(stopped->value, u"Привет, мир!"_s);
    EXPECT_EQ(rig.model->transcript(), u"Привет, мир!"_s);
    EXPECT_EQ(rig.model->error(), std::nullopt);
    ASSERT_EQ(rig.service->uploads.size(), 1u);
    // Three chunks of 4,800 samples at 48 kHz are 4,800 samples at 16 kHz.
    EXPECT_EQ(rig.service->uploads[0].size(), 44 + 2 * 4800);
    EXPECT_EQ(rig.time.sleeping(), 0u) << "the watchdog ended with the upload";
}

TEST(DictationFinishingTest, AnUploadThatFailsOrSaysNothingFallsBackToTheStreamedText)
{
    struct Case
    {
        const char *name;
        bool hangs;
        bool fails;
        QString streamed;
        QString answer;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"watchdog, nothing streamed", true, false, {}, {}, Texts::transcriptionFailed.toString()},
        {"watchdog, streamed text", true, false, u"привет"_s, u"привет"_s, std::nullopt},
        {"failure, nothing streamed", false, true, {}, {}, Texts::transcriptionFailed.toString()},
        // An empty answer is no failure.
        {"empty answer", false, false, {}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(withUpload());
        rig.record();
        if (!c.streamed.isEmpty())
            rig.say(c.streamed);
        rig.socket().end(1000);
        rig.settle();
        rig.service->uploadGate.holds = c.hangs;
        if (c.fails)
            rig.service->uploadError = std::make_exception_ptr(APIError::malformedResponse());

        auto stopped = rig.stop();
        if (c.hangs) {
            rig.advance(19.9, stopped);
            EXPECT_FALSE(stopped->ended);
            EXPECT_EQ(rig.service->uploadsCancelled, 0);
        }
        rig.advance(1, stopped);

        ASSERT_TRUE(stopped->ended);
        EXPECT_EQ(stopped->value, c.answer);
        EXPECT_EQ(rig.model->error(), c.error);
        EXPECT_EQ(rig.service->uploadsCancelled, c.hangs ? 1 : 0);
        EXPECT_EQ(rig.service->uploadsUnderWay, 0);
    }
}

TEST(DictationFinishingTest, ARecordingPastTheLimitIsAnsweredWithALengthNotice)
{
    struct Case
    {
        bool streaming;
        QString notice;
        std::size_t uploads;
    };
    const Case cases[] = {
        {true, u"Запись длиннее 1,5 мин: текст взят из потокового распознавания без пунктуации"_s,
         0},
        {false, u"Запись длиннее 1,5 мин: расшифрована только первая часть"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.streaming);
        // 16 kHz chunks of 10 s: nine fill the 90 s exactly, the tenth passes the limit and
        // the eleventh, though small, is not kept either.
        std::vector<float> samples(16000 * 100 + 800, 0.1f);
        Rig rig(withUpload(c.streaming, 90), std::move(samples), 16000, 160'000);
        rig.record(11);
        if (c.streaming)
            rig.say(u"длинная речь"_s);
        rig.service->uploadText = u"Первая часть."_s;

        auto stopped = rig.stop();
        EXPECT_EQ(rig.model->error(), c.notice);
        rig.advance(6, stopped);

        ASSERT_TRUE(stopped->ended);
        EXPECT_EQ(stopped->value, c.streaming ? u"длинная речь"_s : u"Первая часть."_s);
        EXPECT_EQ(rig.model->error(), c.notice) << "the notice outlives the answer";
        ASSERT_EQ(rig.service->uploads.size(), c.uploads);
        if (c.uploads > 0) {
            EXPECT_EQ(rig.service->uploads[0].size(), 44 + 2 * 16000 * 90);
        }
    }
}

// How a socket that ends while the dictation starts or records leaves it.
TEST(DictationFinishingTest, ASocketEndWhileRecordingDependsOnCodeUploadAndWhatWasHeard)
{
    struct Case
    {
        const char *name;
        std::optional<int> code;
        bool upload;
        bool opened;
        bool text;
        Phase phase;
        std::optional<QString> error;
    };
    const QString lost = Texts::connectionLost.toString();
    const QString lostEmpty = Texts::connectionLostEmpty.toString();
    const QString failed = Texts::socketFailed.toString();
    const Case cases[] = {
        {"4401", 4401, false, true, true, Phase::Idle, Texts::signIn.toString()},
        {"1008 with upload", 1008, true, true, false, Phase::Idle, Texts::signIn.toString()},
        {"no code with upload", std::nullopt, true, true, true, Phase::Recording,
         Texts::connectionError.toString()},
        {"other code with upload", 1011, true, false, false, Phase::Recording, std::nullopt},
        {"no code, text", std::nullopt, false, true, true, Phase::Recording, lost},
        {"other code, text", 1000, false, true, true, Phase::Recording, lost},
        {"no code, nothing heard", std::nullopt, false, true, false, Phase::Idle, lostEmpty},
        {"other code, nothing heard", 1000, false, true, false, Phase::Idle, lostEmpty},
        {"never opened", std::nullopt, false, false, false, Phase::Idle, failed},
        {"never opened, code", 1006, false, false, false, Phase::Idle, failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.upload ? withUpload() : streamingOnly());
        runToEnd(rig.model->start());
        if (c.opened)
            rig.socket().opened();
        if (c.text)
            rig.socket().say(u"слово"_s);
        rig.settle();

        rig.socket().end(c.code);
        rig.settle();

        EXPECT_EQ(rig.model->phase(), c.phase);
        EXPECT_EQ(rig.model->error(), c.error);
        const bool stoppedMicrophone = c.phase == Phase::Idle;
        EXPECT_EQ(rig.microphone->stops(), stoppedMicrophone ? 1 : 0);
        if (c.phase == Phase::Idle) {
            EXPECT_EQ(runToEnd(rig.model->stop()), QString()) << "nothing left to stop";
        }
    }
}

TEST(DictationFinishingTest, SignInCodesWhileStartingOrProcessing)
{
    // While starting: the start in progress never records, and a microphone that comes up
    // late is stopped again.
    Rig starting(streamingOnly());
    starting.microphone->holdsStarts = true;
    auto started = launch(starting.model->start());
    starting.settle();
    starting.socket().end(4401);
    starting.settle();
    EXPECT_EQ(starting.model->phase(), Phase::Idle);
    EXPECT_EQ(starting.model->error(), Texts::signIn.toString());
    starting.microphone->releaseStarts();
    starting.settle();
    EXPECT_TRUE(started->ended);
    EXPECT_EQ(starting.model->phase(), Phase::Idle);
    EXPECT_EQ(starting.microphone->stops(), 1);
    EXPECT_FALSE(starting.microphone->isCapturing());

    // While processing: the stop answers with what was heard.
    Rig processing(streamingOnly());
    processing.record();
    processing.say(u"почти"_s);
    auto stopped = processing.stop();
    processing.socket().end(1008);
    processing.settle();
    ASSERT_TRUE(stopped->ended);
    EXPECT_EQ(stopped->value, u"почти"_s);
    EXPECT_EQ(processing.model->error(), Texts::signIn.toString());
}

TEST(DictationFinishingTest, LostMicrophoneAndLostSocketTextsGoWhenTheUserStops)
{
    Rig rig(streamingOnly());
    rig.record();
    rig.say(u"текст"_s);
    rig.microphone->endStream();
    rig.settle();
    EXPECT_EQ(rig.model->phase(), Phase::Recording);
    EXPECT_EQ(rig.model->level(), 0);
    EXPECT_EQ(rig.model->error(), Texts::microphoneLost.toString());

    auto stopped = rig.stop();
    EXPECT_EQ(rig.model->error(), std::nullopt);
    rig.advance(6, stopped);
    EXPECT_EQ(stopped->value, u"текст"_s);

    // Other texts stay through the stop.
    Rig failing(withUpload(false));
    failing.record();
    failing.service->uploadError = std::make_exception_ptr(APIError::malformedResponse());
    auto answer = failing.stop();
    failing.advance(1, answer);
    EXPECT_EQ(answer->value, QString());
    EXPECT_EQ(failing.model->error(), Texts::transcriptionFailed.toString());
}

TEST(DictationFinishingTest, CancellingInEveryPhaseSilencesWhatArrivesLate)
{
    // Starting, the configuration pending, then a second dictation: the first reply is
    // ignored.
    Rig config(streamingOnly());
    config.service->configGate.holds = true;
    auto first = launch(config.model->start());
    config.model->cancel();
    auto second = launch(config.model->start());
    config.settle();
    ASSERT_EQ(config.service->configGate.held.size(), 2u);
    config.service->configValue = DictationConfig{8000, false, false, 300};
    config.service->configGate.release();
    config.settle();
    EXPECT_TRUE(first->ended && second->ended);
    EXPECT_EQ(config.model->phase(), Phase::Idle);
    EXPECT_EQ(config.model->error(), Texts::notConfigured.toString()) << "the second start's";

    // Starting, the microphone's start pending.
    Rig microphone(streamingOnly());
    microphone.microphone->holdsStarts = true;
    auto starting = launch(microphone.model->start());
    microphone.settle();
    microphone.model->cancel();
    EXPECT_TRUE(microphone.socket().closed);
    microphone.microphone->releaseStarts();
    microphone.settle();
    EXPECT_TRUE(starting->ended);
    EXPECT_EQ(microphone.model->phase(), Phase::Idle);
    EXPECT_FALSE(microphone.microphone->isCapturing()) << "stopped again once it came up";

    // Recording: the socket is closed, the microphone stopped, and the old socket's words
    // reach nothing.
    Rig recording(streamingOnly());
    recording.record();
    recording.model->cancel();
    recording.settle();
    EXPECT_TRUE(recording.socket().closed);
    EXPECT_FALSE(recording.microphone->isCapturing());
    runToEnd(recording.model->start());
    ASSERT_EQ(recording.service->sockets.size(), 2u);
    recording.service->sockets[0]->say(u"старое"_s);
    recording.settle();
    EXPECT_EQ(recording.model->transcript(), QString());

    // Processing, the upload pending: the request and its watchdog end, the stop says "".
    Rig upload(withUpload());
    upload.record();
    upload.service->uploadGate.holds = true;
    upload.service->uploadText = u"поздно"_s;
    upload.model->dismissError();
    auto stopped = upload.stop();
    ASSERT_EQ(upload.service->uploadsUnderWay, 1);
    upload.model->cancel();
    upload.settle();
    ASSERT_TRUE(stopped->ended);
    EXPECT_EQ(stopped->value, QString());
    EXPECT_EQ(upload.service->uploadsCancelled, 1);
    EXPECT_EQ(upload.time.sleeping(), 0u);
    upload.service->uploadGate.release();
    upload.advance(25, stopped);
    EXPECT_EQ(upload.model->transcript(), QString());
    EXPECT_EQ(upload.model->phase(), Phase::Idle);

    // Processing, the tail running.
    Rig tail(streamingOnly());
    tail.record();
    tail.say(u"слово"_s);
    auto waiting = tail.stop();
    tail.model->cancel();
    tail.settle();
    ASSERT_TRUE(waiting->ended);
    EXPECT_EQ(waiting->value, QString());
    EXPECT_EQ(tail.time.sleeping(), 0u);
}

TEST(DictationFinishingTest, EachCaptureStartsOnlyAfterTheStopsBeforeIt)
{
    Rig rig(streamingOnly());
    rig.microphone->holdsStops = true;
    runToEnd(rig.model->start());
    rig.model->cancel();
    std::vector<std::shared_ptr<Launched<bool>>> starts;
    for (int pair = 0; pair < 2; ++pair) {
        starts.push_back(launch(rig.model->start()));
        rig.settle();
        rig.model->cancel();
        rig.settle();
    }
    EXPECT_EQ(rig.microphone->starts(), 1) << "the later starts wait for the stop in flight";
    EXPECT_EQ(rig.microphone->stopsUnderWay(), 1) << "stops run one after another";

    starts.push_back(launch(rig.model->start()));
    for (int release = 0; release < 8 && !starts.back()->ended; ++release) {
        rig.microphone->releaseStops();
        rig.settle();
    }

    for (const auto &start : starts)
        EXPECT_TRUE(start->ended);
    EXPECT_EQ(rig.model->phase(), Phase::Recording);
    EXPECT_EQ(rig.microphone->stopsUnderWayAtLastStart(), 0);
    EXPECT_TRUE(rig.microphone->isCapturing());
}

} // namespace
} // namespace velmorix::chat
