#include "chat/voice/DictationService.h"

#include "chat/voice/SpeechSocket.h"
#include "chat/voice/SpeechSocketTransport.h"
#include "chat/voice/WebSocketSpeechTransport.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "core/net/HTTPRequest.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// Keeps the requests it is asked to open and opens nothing.
class RecordingTransport final : public SpeechSocketTransport
{
public:
    std::shared_ptr<SpeechSocket> open(const HTTPRequest &request) override
    {
        requests.push_back(request);
        return nullptr;
    }

    std::vector<HTTPRequest> requests;
};

class SignedOut final : public AccessTokenProviding
{
public:
    QCoro::Task<QString> accessToken(std::stop_token) override
    {
        throw AccessTokenError();
        co_return QString();
    }
    QCoro::Task<QString> refreshAccessToken(QString, std::stop_token) override
    {
        throw AccessTokenError();
        co_return QString();
    }
};

class DictationServiceTest : public ::testing::Test
{
protected:
    ServerDouble server;
    std::shared_ptr<FixedToken> tokens = std::make_shared<FixedToken>(u"token-1"_s);
    std::shared_ptr<RecordingTransport> sockets = std::make_shared<RecordingTransport>();
    DictationService service{clientOf(server, tokens), sockets};
};

TEST_F(DictationServiceTest, ReadsTheConfiguration)
{
    const std::pair<QByteArray, DictationConfig> cases[] = {
        {R"({"sampleRate":16000,"streaming":false,"finalTranscription":true,)"
         R"("finalMaxDurationSeconds":120})",
         {16000, false, true, 120}},
        {"{}", {8000, true, false, 300}},
        {"null", {8000, true, false, 300}},
        {"", {8000, true, false, 300}},
        {R"([{"sampleRate":16000}])", {8000, true, false, 300}},
        {R"({"sampleRate":0,"finalMaxDurationSeconds":-5})", {8000, true, false, 300}},
        {R"({"sampleRate":-5,"finalMaxDurationSeconds":0})", {8000, true, false, 300}},
        {R"({"sampleRate":"16000","streaming":"false","finalTranscription":"true"})",
         {8000, true, false, 300}},
        {R"({"streaming":null,"finalTranscription":1,"finalMaxDurationSeconds":"120"})",
         {8000, true, false, 300}},
        {R"({"sampleRate":44100.5,"finalMaxDurationSeconds":0.25})", {44100.5, true, false, 0.25}},
    };
    for (const auto &[body, config] : cases) {
        SCOPED_TRACE(body.toStdString());
        server.on("GET", u"/api/v1/tone/config").reply(ScriptedReply::json(200, body));
        EXPECT_EQ(runToEnd(service.config({})), config);
    }
    EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer token-1");
}

TEST_F(DictationServiceTest, AFailedConfigurationRequestPassesItsError)
{
    server.on("GET", u"/api/v1/tone/config").reply(ScriptedReply::json(500, R"({"detail":"x"})"));
    try {
        runToEnd(service.config({}));
        ADD_FAILURE() << "no error";
    } catch (const APIError &error) {
        ASSERT_NE(error.serverError(), nullptr);
        EXPECT_EQ(error.serverError()->status, 500);
    }
}

TEST_F(DictationServiceTest, TheSocketGoesToTheServersOwnOriginWithTheTokenOnlyInTheHeader)
{
    struct Case
    {
        QString origin;
        QString url;
    };
    const Case cases[] = {
        {server.baseUrl().toString(),
         u"ws://127.0.0.1:"_s + QString::number(server.port()) + u"/api/v1/tone/ws"_s},
        {u"https://speech.example:8443"_s, u"wss://speech.example:8443/api/v1/tone/ws"_s},
        {u"https://speech.example"_s, u"wss://speech.example/api/v1/tone/ws"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.origin.toStdString());
        auto recorded = std::make_shared<RecordingTransport>();
        DictationService onOrigin(
            APIClient(ServerAddress::parse(c.origin).value(), tokens, nullptr), recorded);

        runToEnd(onOrigin.openStream({}));

        ASSERT_EQ(recorded->requests.size(), 1u);
        const HTTPRequest &request = recorded->requests.front();
        EXPECT_EQ(request.url.toString(), c.url);
        EXPECT_FALSE(request.url.hasQuery());
        EXPECT_EQ(request.headers,
                  (QList<std::pair<QByteArray, QByteArray>>{{"Authorization", "Bearer token-1"}}));
        EXPECT_EQ(request.timeout, std::chrono::seconds(30));
    }
}

TEST_F(DictationServiceTest, TheHandshakeReachesTheServerAuthorised)
{
    server.acceptWebSocket(u"/api/v1/tone/ws");
    DictationService live(clientOf(server, tokens), std::make_shared<WebSocketSpeechTransport>());

    const std::shared_ptr<SpeechSocket> socket = runToEnd(live.openStream({}));

    WebSocketPeer *peer = server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->upgradeRequest().target, "/api/v1/tone/ws");
    EXPECT_EQ(peer->upgradeRequest().header("Authorization"), "Bearer token-1");
    EXPECT_TRUE(peer->received().isEmpty()) << "the service sends nothing of its own";
    socket->close();
}

TEST_F(DictationServiceTest, WithoutATokenNoSocketIsOpened)
{
    DictationService signedOut(clientOf(server, std::make_shared<SignedOut>()), sockets);

    EXPECT_THROW(runToEnd(signedOut.openStream({})), AccessTokenError);
    EXPECT_TRUE(sockets->requests.empty());
}

TEST_F(DictationServiceTest, UploadsTheRecordingAsOneWavFilePart)
{
    server.on("POST", u"/api/v1/audio/transcriptions")
        .reply(ScriptedReply::json(200, R"({"text":"\n Привет, мир. "})"));
    const QByteArray wav("RIFF\x24\x00\x00\x00WAVE--\r\n\0", 17);

    EXPECT_EQ(runToEnd(service.transcribe(wav, {})), u"Привет, мир."_s);

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.target, "/api/v1/audio/transcriptions");
    EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
    const QByteArray prefix = "multipart/form-data; boundary=";
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
    const QByteArray boundary = contentType.mid(prefix.size());
    EXPECT_EQ(request.body, "--" + boundary +
                                "\r\n"
                                "Content-Disposition: form-data; name=\"file\"; "
                                "filename=\"dictation.wav\"\r\n"
                                "Content-Type: audio/wav\r\n"
                                "\r\n" +
                                wav + "\r\n--" + boundary + "--\r\n");
}

TEST_F(DictationServiceTest, AnUploadReplyWithoutTextGivesAnEmptyText)
{
    const QByteArray replies[] = {R"({})", R"({"text":null})", R"({"text":5})", "null",
                                  "",      R"({"text":"  "})"};
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        server.on("POST", u"/api/v1/audio/transcriptions").reply(ScriptedReply::json(200, reply));
        EXPECT_EQ(runToEnd(service.transcribe("RIFF", {})), QString());
    }
    server.on("POST", u"/api/v1/audio/transcriptions").reply(ScriptedReply::status(413));
    EXPECT_THROW(runToEnd(service.transcribe("RIFF", {})), APIError);
}

} // namespace
} // namespace velmorix::chat
