#include "chat/voice/DictationModel.h"
#include "chat/voice/DictationService.h"
#include "chat/voice/DictationTexts.h"
#include "chat/voice/PCM.h"
#include "chat/voice/PCMDownsampler.h"
#include "chat/voice/WebSocketSpeechTransport.h"
#include "tests/chat/voice/DictationFakes.h"
#include "tests/chat/voice/FileMicrophone.h"
#include "tests/chat/voice/VirtualClock.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

// The dictation model end to end: a spoken fixture played by the file microphone, the real
// service and socket against the server double, time on the virtual clock.

namespace velmorix::chat {
namespace {

using Phase = DictationModel::Phase;
using Texts = DictationTexts;

constexpr QStringView socketPath = u"/api/v1/tone/ws";

// One line of fixtures/phrases.tsv: where the speech of a file begins and ends, in seconds.
struct Phrase
{
    QString file;
    double onset = 0;
    double end = 0;
};

Phrase phrase(const QString &file)
{
    QFile table(QStringLiteral(VELMORIX_VOICE_FIXTURES "/phrases.tsv"));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 5 && QString::fromUtf8(fields[0]) == file)
            return {file, fields[3].toDouble(), fields[4].toDouble()};
    }
    ADD_FAILURE() << "no phrase for " << file.toStdString();
    return {file};
}

QString fixturePath(const QString &file)
{
    return QStringLiteral(VELMORIX_VOICE_FIXTURES "/") + file;
}

std::vector<std::int16_t> samplesOf(QByteArrayView pcm)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(pcm.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[2 * i]) |
                                               (static_cast<std::uint8_t>(pcm[2 * i + 1]) << 8));
    }
    return samples;
}

std::uint32_t le32(QByteArrayView data, qsizetype at)
{
    return static_cast<std::uint32_t>(samplesOf(data.sliced(at, 2))[0] & 0xFFFF) |
           (static_cast<std::uint32_t>(samplesOf(data.sliced(at + 2, 2))[0] & 0xFFFF) << 16);
}

// The file part of a multipart body with a single part.
QByteArray uploadedFile(const RecordedRequest &request)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    const QByteArray boundary = request.header("Content-Type").mid(prefix.size());
    const qsizetype start = request.body.indexOf("\r\n\r\n") + 4;
    const QByteArray closing = "\r\n--" + boundary + "--";
    const qsizetype end = request.body.lastIndexOf(closing);
    return request.body.mid(start, end - start);
}

// Where the signal first and last rises above 1 % of full scale, in samples.
std::pair<std::size_t, std::size_t> speechBounds(const std::vector<std::int16_t> &samples)
{
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 328) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

QByteArray transcriptEvent(const QString &text)
{
    return (uR"({"event":"transcript","phrase":{"text":")"_s + text + u"\"}}"_s).toUtf8();
}

struct Rig
{
    explicit Rig(const QByteArray &config, const QString &fixture = u"privet-48000.wav"_s)
        : microphone(FileMicrophone::fromWav(fixturePath(fixture), 1024))
    {
        server.on("GET", u"/api/v1/tone/config").reply(ScriptedReply::json(200, config));
        auto service = std::make_shared<DictationService>(
            clientOf(server, std::make_shared<FixedToken>(u"token-1"_s)),
            std::make_shared<WebSocketSpeechTransport>(handshake.sleeper()));
        model = std::make_unique<DictationModel>(service, microphone, time.clock());
    }

    // Recording, with the server's first phrase heard: the socket is open from here on.
    WebSocketPeer *record(const QString &firstPhrase = u"привет"_s)
    {
        server.acceptWebSocket(socketPath, [firstPhrase](WebSocketPeer &peer) {
            peer.sendBinary(transcriptEvent(firstPhrase));
        });
        runToEnd(model->start());
        EXPECT_EQ(model->phase(), Phase::Recording);
        WebSocketPeer *peer = server.waitForWebSocket();
        EXPECT_TRUE(runEventsUntil([&] { return model->transcript() == firstPhrase; }));
        return peer;
    }

    void settle()
    {
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }

    ServerDouble server;
    FakeSleeper handshake{FakeSleeper::Mode::Hold};
    VirtualClock time;
    std::shared_ptr<FileMicrophone> microphone;
    std::unique_ptr<DictationModel> model;
};

TEST(DictationStreamingTest, ASpokenPhraseIsStreamedAndItsUploadTranscribed)
{
    struct Case
    {
        QString fixture;
        int streamRate;
    };
    const Case cases[] = {{u"privet-48000.wav"_s, 16000}, {u"proverka-44100.wav"_s, 8000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        Rig rig(R"({"sampleRate":)" + QByteArray::number(c.streamRate) +
                    R"(,"streaming":true,"finalTranscription":true})",
                c.fixture);
        ASSERT_NE(rig.microphone, nullptr);
        rig.server.on("POST", u"/api/v1/audio/transcriptions")
            .reply(ScriptedReply::json(200, R"({"text":" Привет, мир. "})"));
        WebSocketPeer *peer = rig.record();
        ASSERT_NE(peer, nullptr);

        rig.microphone->pumpAll();
        rig.settle();
        auto stopped = launch(rig.model->stop());
        ASSERT_TRUE(runEventsUntil([&] {
            return stopped->ended && !peer->received().isEmpty() &&
                   peer->received().last().data.isEmpty();
        }));

        EXPECT_EQ(stopped->value, u"Привет, мир."_s);
        EXPECT_EQ(rig.model->transcript(), u"Привет, мир."_s);
        EXPECT_EQ(rig.model->error(), std::nullopt);
        EXPECT_EQ(rig.model->phase(), Phase::Idle);

        // Every frame binary, 16-bit little-endian at the configured rate, the empty one last.
        const QList<WebSocketMessage> &frames = peer->received();
        QByteArray streamed;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(frames[i].binary);
            EXPECT_EQ(frames[i].data.isEmpty(), i == frames.size() - 1) << i;
            streamed += frames[i].data;
        }
        const std::vector<float> &heard = rig.microphone->samples();
        const double fileRate = rig.microphone->sampleRate();
        PCMDownsampler streamConverter(c.streamRate);
        EXPECT_EQ(streamed, PCM::bytes(streamConverter.process(heard, fileRate)));
        EXPECT_NEAR(double(streamed.size() / 2), double(heard.size()) * c.streamRate / fileRate,
                    1024 * c.streamRate / fileRate);

        // The upload: 16 kHz mono 16-bit of the whole recording, the speech where it was.
        const QList<RecordedRequest> uploads =
            rig.server.requestsTo(u"/api/v1/audio/transcriptions");
        ASSERT_EQ(uploads.size(), 1);
        const QByteArray wav = uploadedFile(uploads[0]);
        ASSERT_GE(wav.size(), 44);
        EXPECT_EQ(le32(wav, 24), 16000u);
        EXPECT_EQ(samplesOf(QByteArrayView(wav).sliced(22, 2))[0], 1) << "mono";
        EXPECT_EQ(samplesOf(QByteArrayView(wav).sliced(34, 2))[0], 16) << "16 bits";
        const std::vector<std::int16_t> uploaded = samplesOf(QByteArrayView(wav).sliced(44));
        EXPECT_EQ(le32(wav, 40), uploaded.size() * 2);
        EXPECT_NEAR(double(uploaded.size()), double(heard.size()) * 16000 / fileRate, 1);
        const Phrase spoken = phrase(c.fixture);
        const auto [first, last] = speechBounds(uploaded);
        EXPECT_NEAR(double(first), spoken.onset * 16000, 160);
        EXPECT_NEAR(double(last), spoken.end * 16000, 160);
        EXPECT_TRUE(peer->waitForDisconnected());
    }
}

TEST(DictationStreamingTest, TheServerEndingTheSocketWhileRecording)
{
    struct Case
    {
        const char *name;
        QByteArray config;
        void (*end)(WebSocketPeer &);
        Phase phase;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"refused token", R"({"streaming":true})",
         [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCode(4401)); }, Phase::Idle,
         Texts::signIn.toString()},
        {"dropped, upload configured", R"({"streaming":true,"finalTranscription":true})",
         [](WebSocketPeer &peer) { peer.drop(); }, Phase::Recording,
         Texts::connectionError.toString()},
        {"closed, streaming only", R"({"streaming":true})",
         [](WebSocketPeer &peer) { peer.close(QWebSocketProtocol::CloseCodeGoingAway); },
         Phase::Recording, Texts::connectionLost.toString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.config);
        WebSocketPeer *peer = rig.record();
        ASSERT_NE(peer, nullptr);
        rig.microphone->pump(3);

        c.end(*peer);
        ASSERT_TRUE(runEventsUntil([&] { return rig.model->error() == c.error; }));

        EXPECT_EQ(rig.model->phase(), c.phase);
        EXPECT_EQ(rig.microphone->isCapturing(), c.phase == Phase::Recording);
    }

    // A refused upgrade never opened: the streaming-only dictation cannot start.
    Rig refused(R"({"streaming":true})");
    refused.server.refuseWebSocket(socketPath, 403);
    runToEnd(refused.model->start());
    ASSERT_TRUE(runEventsUntil([&] { return refused.model->phase() == Phase::Idle; }));
    EXPECT_EQ(refused.model->error(), Texts::socketFailed.toString());
}

TEST(DictationStreamingTest, AnUploadPastTheWatchdogFallsBackToTheStreamedText)
{
    Rig rig(R"({"streaming":true,"finalTranscription":true})");
    rig.server.on("POST", u"/api/v1/audio/transcriptions").reply(ScriptedReply::stall());
    WebSocketPeer *peer = rig.record(u"привет"_s);
    ASSERT_NE(peer, nullptr);
    rig.microphone->pump(10);
    rig.settle();

    auto stopped = launch(rig.model->stop());
    ASSERT_TRUE(rig.server.waitForRequests(3));
    rig.time.advance(19.9);
    rig.settle();
    EXPECT_FALSE(stopped->ended);
    rig.time.advance(0.1);
    ASSERT_TRUE(rig.server.waitForClientClosedReplies(1)) << "the watchdog cancels the upload";
    rig.time.advance(0.3);
    ASSERT_TRUE(runEventsUntil([&] { return stopped->ended; }));

    EXPECT_EQ(stopped->value, u"привет"_s);
    EXPECT_EQ(rig.model->error(), std::nullopt);
}

TEST(DictationStreamingTest, CancellingDuringTheUploadAbandonsIt)
{
    Rig rig(R"({"streaming":false,"finalTranscription":true})");
    rig.server.on("POST", u"/api/v1/audio/transcriptions").reply(ScriptedReply::stall());
    runToEnd(rig.model->start());
    ASSERT_EQ(rig.model->phase(), Phase::Recording);
    rig.microphone->pump(10);
    rig.settle();
    auto stopped = launch(rig.model->stop());
    ASSERT_TRUE(rig.server.waitForRequests(2));

    rig.model->cancel();

    ASSERT_TRUE(runEventsUntil([&] { return stopped->ended; }));
    EXPECT_EQ(stopped->value, QString());
    EXPECT_TRUE(rig.server.waitForClientClosedReplies(1));
    EXPECT_EQ(rig.time.sleeping(), 0u) << "the watchdog ended too";
    EXPECT_EQ(rig.model->phase(), Phase::Idle);
    EXPECT_TRUE(rig.server.webSockets().isEmpty()) << "no socket without streaming";
}

} // namespace
} // namespace velmorix::chat
