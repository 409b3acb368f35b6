#include "chat/voice/DictationModel.h"

#include "chat/voice/DictationTexts.h"
#include "chat/voice/InertVoice.h"
#include "chat/voice/PCM.h"
#include "chat/voice/PCMDownsampler.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "tests/chat/voice/DictationFakes.h"
#include "tests/chat/voice/FileMicrophone.h"
#include "tests/chat/voice/VirtualClock.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Phase = DictationModel::Phase;
using Texts = DictationTexts;

// A constant signal whose windows read `rms`.
std::vector<float> steady(std::size_t count, float rms)
{
    return std::vector<float>(count, rms);
}

// The model over the scripted service, a microphone of `samples` and the virtual clock.
struct Rig
{
    explicit Rig(DictationConfig config = {}, std::vector<float> samples = steady(48000, 0.01f),
                 double rate = 48000, std::size_t chunk = 4800)
        : service(std::make_shared<FakeDictationService>()),
          microphone(std::make_shared<FileMicrophone>(std::move(samples), rate, chunk)),
          model(std::make_unique<DictationModel>(service, microphone, time.clock()))
    {
        service->configValue = config;
    }

    void record()
    {
        runToEnd(model->start());
        EXPECT_EQ(model->phase(), Phase::Recording);
    }
    // Recording with the socket open.
    void recordOpen()
    {
        record();
        service->socket().opened();
        settle();
    }
    void settle()
    {
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }
    void pump(std::size_t chunks = 1)
    {
        microphone->pump(chunks);
        settle();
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

DictationConfig withUpload(bool streaming = true)
{
    return DictationConfig{8000, streaming, true, 300};
}

TEST(DictationTextsTest, DurationsReadAsSecondsOrMinutes)
{
    const std::pair<double, QString> cases[] = {
        {45, u"45 с"_s},     {59.4, u"59 с"_s},   {59.5, u"60 с"_s},   {60, u"1 мин"_s},
        {90, u"1,5 мин"_s},  {100, u"1,7 мин"_s}, {150, u"2,5 мин"_s}, {300, u"5 мин"_s},
        {3600, u"60 мин"_s}, {0.2, u"0 с"_s},
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(Texts::duration(seconds), text);
    }
    EXPECT_EQ(Texts::streamedOnly(300),
              u"Запись длиннее 5 мин: текст взят из потокового распознавания без пунктуации"_s);
    EXPECT_EQ(Texts::firstPartOnly(300),
              u"Запись длиннее 5 мин: расшифрована только первая часть"_s);
}

TEST(DictationModelTest, TheUploadLimitStaysWithinWhatOneWavFileCanState)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, std::int64_t> cases[] = {
        {300, 4'800'000},
        {0.25, 4000},
        {0.00001, 0},
        // 2^31 samples: past the WAV header's sizes.
        {134'217.728, DictationModel::largestUpload},
        // Past every integer: the conversion alone would be undefined.
        {1e300, DictationModel::largestUpload},
        {inf, DictationModel::largestUpload},
        {std::nan(""), 0},
        {-5, 0},
    };
    for (const auto &[seconds, limit] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(DictationModel::finalLimitFor(seconds), limit);
    }
    // The RIFF size (data + 36) of the largest upload still fits its 32-bit field; one sample
    // more would not.
    EXPECT_LE(2 * DictationModel::largestUpload + 36, 0xFFFF'FFFFLL);
    EXPECT_GT(2 * (DictationModel::largestUpload + 1) + 36, 0xFFFF'FFFFLL);
}

TEST(DictationModelTest, AStartThatFailsShowsWhyAndLeavesNothingOpen)
{
    struct Case
    {
        const char *name;
        void (*script)(Rig &);
        QStringView error;
    };
    const Case cases[] = {
        {"signed out",
         [](Rig &rig) { rig.service->configError = std::make_exception_ptr(AccessTokenError()); },
         Texts::signIn},
        {"401",
         [](Rig &rig) {
             rig.service->configError =
                 std::make_exception_ptr(APIError::server(ServerError(401, {}, u"x"_s, {}, {})));
         },
         Texts::signIn},
        {"403",
         [](Rig &rig) {
             rig.service->configError =
                 std::make_exception_ptr(APIError::server(ServerError(403, {}, u"x"_s, {}, {})));
         },
         Texts::signIn},
        {"500",
         [](Rig &rig) {
             rig.service->configError =
                 std::make_exception_ptr(APIError::server(ServerError(500, {}, u"x"_s, {}, {})));
         },
         Texts::configFailed},
        {"offline",
         [](Rig &rig) {
             rig.service->configError =
                 std::make_exception_ptr(APIError::connection(ConnectionFailure::Offline));
         },
         Texts::configFailed},
        {"nothing offered",
         [](Rig &rig) {
             rig.service->configValue = DictationConfig{8000, false, false, 300};
         },
         Texts::notConfigured},
        {"socket without token",
         [](Rig &rig) { rig.service->openError = std::make_exception_ptr(AccessTokenError()); },
         Texts::signIn},
        {"socket refused otherwise",
         [](Rig &rig) {
             rig.service->openError = std::make_exception_ptr(APIError::malformedResponse());
         },
         Texts::startFailed},
        {"microphone denied",
         [](Rig &rig) { rig.microphone->refusal = MicrophoneFailure::denied(); },
         Texts::microphoneDenied},
        {"microphone unavailable",
         [](Rig &rig) { rig.microphone->refusal = MicrophoneFailure::unavailable(); },
         Texts::microphoneUnavailable},
        {"microphone refused with the upload alone",
         [](Rig &rig) {
             rig.service->configValue = withUpload(false);
             rig.microphone->refusal = MicrophoneFailure::denied();
         },
         Texts::microphoneDenied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.script(rig);

        runToEnd(rig.model->start());

        EXPECT_EQ(rig.model->phase(), Phase::Idle);
        EXPECT_EQ(rig.model->error(), c.error.toString());
        EXPECT_EQ(rig.microphone->starts(), 0);
        for (const auto &socket : rig.service->sockets)
            EXPECT_TRUE(socket->closed);
    }
}

TEST(DictationModelTest, OverTheInertServicesAStartFailsAtTheConfiguration)
{
    VirtualClock time;
    auto microphone = std::make_shared<FileMicrophone>(steady(100, 0.1f), 48000);
    DictationModel model(std::make_shared<InertVoice>(), microphone, time.clock());

    runToEnd(model.start());

    EXPECT_EQ(model.phase(), Phase::Idle);
    EXPECT_EQ(model.error(), Texts::configFailed.toString());
    EXPECT_EQ(microphone->starts(), 0);

    const DictationModel shown(Phase::Recording, {0.2, 0.7}, u"ошибка"_s);
    EXPECT_EQ(shown.phase(), Phase::Recording);
    EXPECT_EQ(shown.level(), 0.7);
    EXPECT_EQ(shown.levels(), (QList<double>{0.2, 0.7}));
    EXPECT_EQ(shown.errorText(), u"ошибка"_s);
    EXPECT_EQ(DictationModel(Phase::Idle, {}, std::nullopt).level(), 0);
}

TEST(DictationModelTest, LevelsComeFromFullWindowsAndTheHistoryKeepsTheLatest240)
{
    // 2,592 samples a window at 48 kHz: 10,000 samples give 3 levels and leave 2,224.
    Rig quiet(streamingOnly(), steady(10'000, 0.03f), 48000, 10'000);
    quiet.record();
    quiet.pump();
    ASSERT_EQ(quiet.model->levels().size(), 3);
    EXPECT_NEAR(quiet.model->levels()[0], 0.54, 1e-6);
    EXPECT_NEAR(quiet.model->level(), 0.54, 1e-6);

    Rig loud(streamingOnly(), steady(2592 * 241, 0.06f), 48000, 2592);
    loud.record();
    loud.pump(241);
    EXPECT_EQ(loud.model->levels().size(), DictationModel::levelHistoryLimit);
    EXPECT_EQ(loud.model->level(), 1.0);
}

TEST(DictationModelTest, AudioIsStreamedOnlyOnceTheSocketHasSpokenAndTheEndFrameOnlyWhileOpen)
{
    Rig rig(streamingOnly(), steady(48000, 0.25f), 48000, 4800);
    rig.record();
    rig.pump(2);
    EXPECT_TRUE(rig.service->socket().sent.empty()) << "no frame before the first event";

    rig.service->socket().opened();
    rig.settle();
    rig.pump(3);
    const std::vector<QByteArray> &sent = rig.service->socket().sent;
    ASSERT_EQ(sent.size(), 3u);
    // 4,800 samples at 48 kHz are 800 samples at 8 kHz, each 0.25 × 32767.
    const std::vector<std::int16_t> expected(800, 8191);
    for (const QByteArray &frame : sent)
        EXPECT_EQ(frame, PCM::bytes(expected));

    auto stopped = launch(rig.model->stop());
    rig.settle();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent.back().isEmpty()) << "the end of audio is an empty frame";

    // A socket that has ended gets no end frame.
    Rig ended(streamingOnly());
    ended.recordOpen();
    ended.service->socket().say(u"слово"_s);
    ended.service->socket().end(1000);
    ended.settle();
    auto second = launch(ended.model->stop());
    ended.settle();
    EXPECT_TRUE(ended.service->socket().sent.empty());
    rig.model->cancel();
    ended.model->cancel();
}

} // namespace
} // namespace velmorix::chat
