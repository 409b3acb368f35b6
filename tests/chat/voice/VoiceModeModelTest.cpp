#include "chat/voice/VoiceModeModel.h"

#include "chat/voice/InertSpeechPlayer.h"
#include "chat/voice/InertVoice.h"
#include "chat/voice/InertVoiceMode.h"
#include "chat/voice/PCMDownsampler.h"
#include "chat/voice/VoiceModeService.h"
#include "chat/voice/VoiceModeTexts.h"
#include "core/json/JSONValue.h"
#include "tests/chat/voice/FakeSpeechPlayer.h"
#include "tests/chat/voice/FileMicrophone.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Phase = VoiceModeModel::Phase;

const QString speechPath = u"/api/v1/voice/speech"_s;
const QString replyPath = u"/api/v1/voice/reply"_s;
const QString transcribePath = u"/api/v1/voice/transcribe"_s;

std::vector<float> silence(double seconds, double rate)
{
    return std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f);
}

std::vector<float> tone(double seconds, double rate, float amplitude = 0.3f)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    return samples;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const std::vector<float> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The samples of the WAV file inside a multipart upload.
std::vector<std::int16_t> uploadedSamples(const QByteArray &body, int *rate)
{
    const qsizetype start = body.indexOf("RIFF");
    const qsizetype end = body.lastIndexOf("\r\n--");
    if (start < 0 || end < start + 44)
        return {};
    const QByteArray wav = body.mid(start, end - start);
    *rate = qFromLittleEndian<qint32>(wav.constData() + 24);
    std::vector<std::int16_t> samples(std::size_t(wav.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i);
    return samples;
}

double energy(const std::vector<std::int16_t> &samples)
{
    double sum = 0;
    for (std::int16_t sample : samples)
        sum += double(sample) * double(sample);
    return sum;
}

// Lets posted work (resumed coroutines, queued replies already read) run.
void flush()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

QString textOf(const RecordedRequest &request)
{
    return JSONValue::parseData(request.body)[u"text"].stringValue().value_or(QString());
}

// Every event of a reply; its error, if any, is rethrown.
QCoro::Task<std::vector<VoiceReplyEvent>> eventsOf(AsyncStream<VoiceReplyEvent> stream)
{
    std::vector<VoiceReplyEvent> events;
    while (std::optional<VoiceReplyEvent> event = co_await stream.next({}))
        events.push_back(*event);
    co_return events;
}

class VoiceModeModelTest : public ::testing::Test
{
protected:
    VoiceModeModelTest()
    {
        config(R"({"enabled":true,"greeting":"Здравствуйте!","model":"Модель"})");
        server.on("POST", speechPath).handle([this](const RecordedRequest &request) {
            const QByteArray id = "r-" + QByteArray::number(server.requestsTo(speechPath).size());
            return ScriptedReply::text(200, fakeSpeechAudio(textOf(request)))
                .withHeader("X-Voice-Request-Id", id);
        });
    }

    void config(const QByteArray &json)
    {
        server.on("GET", u"/api/v1/voice/config").reply(ScriptedReply::json(200, json));
    }

    void make(std::shared_ptr<FileMicrophone> mic)
    {
        microphone = std::move(mic);
        model = std::make_unique<VoiceModeModel>(std::make_shared<VoiceModeService>(clientOf(
                                                     server, std::make_shared<FixedToken>(u"t"_s))),
                                                 microphone, player, [this] { ++chatsChanged; });
    }

    // Started, greeted, the fillers fetched, the greeting played out.
    void startListening()
    {
        model->start();
        ASSERT_TRUE(runEventsUntil([this] {
            return server.requestsTo(speechPath).size() == 4 && player->queuedTexts().size() == 2;
        }));
        EXPECT_EQ(model->phase(), Phase::Speaking);
        EXPECT_EQ(player->queuedTexts(),
                  (QStringList{u"Голосовой режим Velmorix активирован."_s, u"Здравствуйте!"_s}));
        flush();
        player->drain();
        EXPECT_EQ(model->phase(), Phase::Listening);
    }

    std::vector<RecordedRequest> speechRequestsFrom(qsizetype first) const
    {
        const QList<RecordedRequest> all = server.requestsTo(speechPath);
        return std::vector<RecordedRequest>(all.begin() + first, all.end());
    }

    ServerDouble server;
    std::shared_ptr<FakeSpeechPlayer> player = std::make_shared<FakeSpeechPlayer>();
    std::shared_ptr<FileMicrophone> microphone;
    int chatsChanged = 0;
    std::unique_ptr<VoiceModeModel> model;
};

TEST_F(VoiceModeModelTest, ASpokenQuestionAboutTheAssistantIsUploadedWholeAndAnsweredLocally)
{
    config(R"({"enabled":true,"greeting":"Здравствуйте!","about":"Я отвечаю на вопросы."})");
    const auto phrase =
        FileMicrophone::fromWav(QStringLiteral(VELMORIX_VOICE_FIXTURES "/umeesh-48000.wav"));
    ASSERT_TRUE(phrase);
    ASSERT_EQ(phrase->sampleRate(), 48000);
    make(std::make_shared<FileMicrophone>(
        joined({silence(1, 48000), phrase->samples(), silence(1.5, 48000)}), 48000, 960));
    server.on("POST", transcribePath)
        .reply(ScriptedReply::json(200, R"({"text":"что ты умеешь"})"));
    startListening();

    microphone->pumpAll();
    ASSERT_TRUE(runEventsUntil([this] { return model->reply() == u"Я отвечаю на вопросы."_s; }));
    ASSERT_TRUE(runEventsUntil([this] { return player->queuedTexts().size() == 2; }));

    ASSERT_EQ(server.requestsTo(transcribePath).size(), 1);
    int rate = 0;
    const std::vector<std::int16_t> uploaded =
        uploadedSamples(server.requestsTo(transcribePath).first().body, &rate);
    EXPECT_EQ(rate, 16000);
    PCMDownsampler reference(16000);
    const std::vector<std::int16_t> spoken = reference.process(phrase->samples(), 48000);
    EXPECT_GE(energy(uploaded), 0.99 * energy(spoken)) << "the upload lost part of the phrase";
    EXPECT_LT(uploaded.size(), std::size_t(16000 * 2.6)) << "silence beyond the ending pause";

    EXPECT_EQ(model->transcript(), u"что ты умеешь"_s);
    EXPECT_TRUE(server.requestsTo(replyPath).isEmpty()) << "answered without the server";
    EXPECT_EQ(player->queuedTexts(),
              (QStringList{u"Сейчас расскажу."_s, u"Я отвечаю на вопросы."_s}));
    EXPECT_EQ(server.requestsTo(speechPath).size(), 5) << "the filler came from the cache";
}

TEST_F(VoiceModeModelTest, AStreamedReplyIsSpokenInGrowingPiecesWithItsContext)
{
    make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
    startListening();
    QStringList sentences;
    for (int i = 1; i <= 24; ++i)
        sentences.append(
            u"Предложение номер %1 рассказывает о погоде и планах на завтра."_s.arg(i));
    const QString show = u"⟦show⟧{\"kind\":\"site\",\"url\":\"https://x.org\"}⟦/show⟧"_s;
    const QString raw =
        QString(sentences.mid(0, 9).join(u' ') + u' ' + show + sentences.mid(9).join(u' '));
    QList<SseEvent> events;
    for (qsizetype at = 0; at < raw.size(); at += 2) {
        JSONValue::Object delta;
        delta.insert(u"delta"_s, raw.mid(at, 2));
        events.append(SseEvent{.data = JSONValue(delta).encode()});
    }
    events.append(SseEvent{.data = QByteArray(R"({"done":true})")});
    server.on("POST", replyPath)
        .reply(ScriptedReply::eventStream(events).pausing(std::chrono::milliseconds(0)));
    const qsizetype before = server.requestsTo(speechPath).size();

    model->send(u"Как дела?"_s);
    ASSERT_TRUE(runEventsUntil([&] {
        return !speechRequestsFrom(before).empty() &&
               textOf(speechRequestsFrom(before).back()) ==
                   u"Показать это окном в приложении для компьютера пока нельзя."_s;
    }));

    const std::vector<RecordedRequest> requests = speechRequestsFrom(before);
    ASSERT_EQ(requests.size(), 5u);
    // 61 characters a sentence up to the ninth, 62 from the tenth.
    const QStringList pieces{sentences.mid(0, 2).join(u' '), sentences.mid(2, 6).join(u' '),
                             sentences.mid(8, 6).join(u' '), sentences.mid(14, 6).join(u' ')};
    QString spoken;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        const JSONValue body = JSONValue::parseData(requests[i].body);
        if (i < 4) {
            EXPECT_EQ(body[u"text"].stringValue(), pieces[qsizetype(i)]);
        }
        EXPECT_GE(body[u"text"].stringValue()->size(), i == 0 ? 90 : (i < 4 ? 320 : 0));
        EXPECT_EQ(body[u"previous_text"].stringValue().value_or(QString()), spoken.right(500));
        QStringList ids;
        for (qsizetype k = std::max<qsizetype>(0, qsizetype(i) - 3); k < qsizetype(i); ++k)
            ids.append(u"r-%1"_s.arg(before + k + 1));
        EXPECT_EQ(body[u"previous_request_ids"].stringArray(), ids);
        spoken = spoken.isEmpty() ? *body[u"text"].stringValue()
                                  : QString(spoken + u' ' + *body[u"text"].stringValue());
    }
    EXPECT_EQ(model->reply(),
              (sentences.mid(0, 9).join(u' ') + u' ' + sentences.mid(9).join(u' ')));

    server.on("POST", replyPath)
        .reply(ScriptedReply::eventStream({SseEvent{.data = QByteArray(R"({"done":true})")}}));
    model->send(u"Спасибо"_s);
    ASSERT_TRUE(runEventsUntil([this] { return server.requestsTo(replyPath).size() == 2; }));
    const JSONValue messages =
        JSONValue::parseData(server.requestsTo(replyPath).last().body)[u"messages"];
    JSONValue::Array expected;
    for (const auto &[role, content] : {std::pair{u"assistant"_s, u"Здравствуйте!"_s},
                                        {u"user"_s, u"Как дела?"_s},
                                        {u"assistant"_s, raw},
                                        {u"user"_s, u"Спасибо"_s}})
        expected.push_back(JSONValue::object({{u"role", role}, {u"content", content}}));
    EXPECT_EQ(messages, JSONValue(expected)) << "the history keeps the reply with its mark-up";
}

TEST_F(VoiceModeModelTest, AReplyCutWithoutDoneFailsAndStaysOutOfTheHistory)
{
    make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
    startListening();
    const QString first = u"Первая часть ответа достаточно длинная, чтобы её произнесли сразу, "
                          u"не дожидаясь конца потока. "_s;
    JSONValue::Object delta;
    delta.insert(u"delta"_s, QString(first + u"А вторая обрыва"_s));
    server.on("POST", replyPath)
        .reply(ScriptedReply::eventStream({SseEvent{.data = JSONValue(delta).encode()}}));
    const qsizetype before = server.requestsTo(speechPath).size();

    // The spoken piece may move the phase on right after the failure: keep every error shown.
    QStringList errors;
    QObject::connect(model.get(), &VoiceModeModel::errorChanged, model.get(), [&] {
        if (model->error())
            errors.append(*model->error());
    });
    model->send(u"Как дела"_s);
    ASSERT_TRUE(runEventsUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{VoiceModeTexts::noAnswer.toString()});
    ASSERT_TRUE(runEventsUntil([&] { return speechRequestsFrom(before).size() == 1; }));
    EXPECT_EQ(textOf(speechRequestsFrom(before)[0]), first.trimmed()) << "what was said stays";

    server.on("POST", replyPath)
        .reply(ScriptedReply::eventStream({SseEvent{.data = QByteArray(R"({"done":true})")}}));
    model->send(u"Ещё раз"_s);
    ASSERT_TRUE(runEventsUntil([this] { return server.requestsTo(replyPath).size() == 2; }));
    const JSONValue body = JSONValue::parseData(server.requestsTo(replyPath).last().body);
    const JSONValue::Array *messages = body[u"messages"].arrayValue();
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->size(), 3u);
    EXPECT_EQ((*messages)[1][u"content"].stringValue(), u"Как дела"_s);
    EXPECT_EQ((*messages)[2][u"content"].stringValue(), u"Ещё раз"_s);
}

TEST_F(VoiceModeModelTest, SpeakingOverAnEchoFreePlayerInterruptsIt)
{
    make(std::make_shared<FileMicrophone>(tone(1, 16000), 16000, 320));
    model->start();
    ASSERT_TRUE(runEventsUntil([this] { return model->phase() == Phase::Speaking; }));

    int chunks = 0;
    while (model->phase() == Phase::Speaking && chunks < 50) {
        microphone->pump();
        ++chunks;
        flush();
    }
    EXPECT_EQ(model->phase(), Phase::Listening);
    EXPECT_GE(chunks * 0.02, 0.32) << "interrupted before the hold";
    EXPECT_LE(chunks * 0.02, 0.5);
    EXPECT_GE(player->stops, 1);
    EXPECT_TRUE(player->queuedTexts().isEmpty());
}

TEST_F(VoiceModeModelTest, APlayerThatIsNotEchoFreeIsNeverInterruptedAndLeavesTheMicrophoneDeaf)
{
    player->echoFree = false;
    make(std::make_shared<FileMicrophone>(
        joined({tone(1, 16000), tone(1, 16000), silence(2, 16000)}), 16000, 320));
    startListening();
    // A new piece plays: loud input meanwhile is the player's own echo.
    server.on("POST", replyPath)
        .reply(ScriptedReply::eventStream(
            {SseEvent{.data = QByteArray(R"({"delta":"Привет!","done":true})")}}));
    model->send(u"Привет"_s);
    ASSERT_TRUE(runEventsUntil([this] { return model->phase() == Phase::Speaking; }));
    const int stops = player->stops;
    microphone->pump(50);
    flush();
    EXPECT_EQ(model->phase(), Phase::Speaking);
    EXPECT_EQ(player->stops, stops);

    player->drain();
    ASSERT_EQ(model->phase(), Phase::Listening);
    microphone->pump(19);
    flush();
    EXPECT_EQ(model->level(), 0) << "heard within 0.4 s of the end of speech";
    microphone->pump(31);
    flush();
    EXPECT_GT(model->level(), 0);
    microphone->pumpAll();
    ASSERT_TRUE(runEventsUntil([this] { return server.requestsTo(transcribePath).size() == 1; }));
    int rate = 0;
    const auto uploaded = uploadedSamples(server.requestsTo(transcribePath).first().body, &rate);
    EXPECT_GE(uploaded.size(), std::size_t(16000 * 1.4));
    EXPECT_LE(uploaded.size(), std::size_t(16000 * 1.8)) << "deaf audio was recorded";
}

TEST_F(VoiceModeModelTest, ContinuousSpeechIsCutAtThirtySeconds)
{
    make(std::make_shared<FileMicrophone>(tone(31, 16000), 16000, 1600));
    server.on("POST", transcribePath).reply(ScriptedReply::json(200, R"({"text":""})"));
    startListening();

    microphone->pumpAll();
    ASSERT_TRUE(runEventsUntil([this] { return server.requestsTo(transcribePath).size() == 1; }));
    int rate = 0;
    const auto uploaded = uploadedSamples(server.requestsTo(transcribePath).first().body, &rate);
    EXPECT_GE(uploaded.size(), std::size_t(16000 * 30));
    EXPECT_LE(uploaded.size(), std::size_t(16000 * 30.6));
    ASSERT_TRUE(runEventsUntil([this] { return model->phase() == Phase::Listening; }));
    EXPECT_TRUE(server.requestsTo(replyPath).isEmpty());
}

TEST_F(VoiceModeModelTest, TypedTextIsIgnoredWhileConnectingAndInterruptsSpeech)
{
    server.on("GET", u"/api/v1/voice/config").reply(ScriptedReply::stall());
    make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
    model->start();
    ASSERT_TRUE(runEventsUntil([this] { return server.requests().size() == 1; }));
    model->send(u"Привет"_s);
    flush();
    EXPECT_EQ(model->phase(), Phase::Connecting);
    EXPECT_TRUE(model->transcript().isEmpty());
    model->stop();

    config(R"({"enabled":true,"greeting":"Здравствуйте!"})");
    server.on("POST", replyPath)
        .reply(ScriptedReply::eventStream(
            {SseEvent{.data = QByteArray(R"({"delta":"Ответ.","done":true})")}}));
    make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
    model->start();
    ASSERT_TRUE(runEventsUntil([this] { return model->phase() == Phase::Speaking; }));
    model->send(u"  Привет \n"_s);
    EXPECT_EQ(player->stops, 1);
    EXPECT_EQ(model->phase(), Phase::Thinking);
    ASSERT_TRUE(
        runEventsUntil([this] { return player->queuedTexts() == QStringList{u"Ответ."_s}; }));
    EXPECT_EQ(model->transcript(), u"Привет"_s);
}

TEST_F(VoiceModeModelTest, StoppingDuringStartStopsTheMicrophoneThatOpensLate)
{
    make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
    microphone->holdsStarts = true;
    model->start();
    ASSERT_TRUE(runEventsUntil([this] { return model->modelName() == u"Модель"_s; }));
    flush();

    model->stop();
    microphone->releaseStarts();
    ASSERT_TRUE(
        runEventsUntil([this] { return microphone->starts() == 1 && !microphone->isCapturing(); }));
    EXPECT_EQ(model->phase(), Phase::Idle);
    EXPECT_TRUE(player->isShutDown);
    EXPECT_TRUE(server.requestsTo(speechPath).isEmpty());
    model->start();
    flush();
    EXPECT_EQ(model->phase(), Phase::Idle) << "a stopped model is not started again";
    EXPECT_EQ(chatsChanged, 0);
}

TEST_F(VoiceModeModelTest, WindowCommandsAreAnsweredLocallyAndStoredInTheSession)
{
    config(R"({"enabled":true,"greeting":"Здравствуйте!","session_id":"s","grant":"g"})");
    server.on("POST", u"/api/v1/voice/session").reply(ScriptedReply::json(200, "{}"));
    server.on("POST", u"/api/v1/voice/session/local-turn")
        .reply(ScriptedReply::json(200, R"({"answer":"Окно не открыто."})"));
    make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
    startListening();
    EXPECT_EQ(chatsChanged, 1);

    model->send(u"Закрой окно"_s);
    ASSERT_TRUE(runEventsUntil(
        [this] { return player->queuedTexts() == QStringList{u"Окно не открыто."_s}; }));
    EXPECT_TRUE(server.requestsTo(replyPath).isEmpty());
    const JSONValue turn =
        JSONValue::parseData(server.requestsTo(u"/api/v1/voice/session/local-turn").first().body);
    EXPECT_EQ(turn[u"event"].stringValue(), u"no_window"_s);
    EXPECT_EQ(turn[u"utterance"].stringValue(), u"Закрой окно"_s);
    EXPECT_EQ(chatsChanged, 2);

    model->stop();
    model->stop();
    EXPECT_EQ(chatsChanged, 3);
}

TEST_F(VoiceModeModelTest, FailuresWhileConnectingAreShown)
{
    struct Case
    {
        const char *name;
        QByteArray config;
        std::optional<MicrophoneFailure> refusal;
        QStringView text;
    };
    const Case cases[] = {
        {"not enabled", R"({"enabled":false})", std::nullopt, VoiceModeTexts::notConfigured},
        {"microphone denied", R"({"enabled":true})", MicrophoneFailure::denied(),
         VoiceModeTexts::microphoneDenied},
        {"microphone unavailable", R"({"enabled":true})", MicrophoneFailure::unavailable(),
         VoiceModeTexts::startFailed},
        {"broken session", R"({"enabled":true,"session_id":"s"})", std::nullopt,
         VoiceModeTexts::historyFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config(c.config);
        make(std::make_shared<FileMicrophone>(std::vector<float>(), 16000));
        microphone->refusal = c.refusal;
        model->start();
        ASSERT_TRUE(runEventsUntil([this] { return model->phase() == Phase::Error; }));
        EXPECT_EQ(model->error(), c.text.toString());
        EXPECT_TRUE(player->enqueuedTexts().isEmpty());
        model->stop();
    }
}

TEST(VoiceModeInertTest, StopsAtTheDisabledConfigurationAndTheDemoKeepsItsState)
{
    InertVoiceMode inert;
    EXPECT_FALSE(runToEnd(inert.config({})).isEnabled);
    EXPECT_TRUE(runToEnd(eventsOf(inert.reply({}, std::nullopt, std::nullopt))).empty());

    VoiceModeModel model(std::make_shared<InertVoiceMode>(), std::make_shared<InertVoice>(),
                         std::make_shared<InertSpeechPlayer>(), nullptr);
    model.start();
    ASSERT_TRUE(runEventsUntil([&] { return model.phase() == Phase::Error; }));
    EXPECT_EQ(model.error(), VoiceModeTexts::notConfigured.toString());

    const auto demo = VoiceModeModel::demo(Phase::Speaking, std::nullopt, false, 0.4);
    flush();
    EXPECT_EQ(demo->phase(), Phase::Speaking);
    EXPECT_FALSE(demo->isMicrophoneEnabled());
    EXPECT_EQ(demo->level(), 0.4);
}

} // namespace
} // namespace velmorix::chat
