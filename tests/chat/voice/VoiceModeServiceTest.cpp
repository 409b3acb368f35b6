#include "chat/voice/VoiceModeService.h"

#include "core/net/APIError.h"
#include "tests/chat/turn/TurnServiceTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

SseEvent data(const QByteArray &json)
{
    return SseEvent{.data = json};
}

class VoiceModeServiceTest : public ::testing::Test
{
protected:
    JSONValue lastBody() const { return JSONValue::parseData(server.requests().last().body); }

    ServerDouble server;
    VoiceModeService service{clientOf(server)};
};

TEST_F(VoiceModeServiceTest, ReadsTheConfiguration)
{
    const VoiceSession session{u"s-1"_s, u"g-1"_s};
    const std::pair<QByteArray, VoiceModeConfig> cases[] = {
        {R"({"enabled":true,"greeting":" Привет ","about":"a","model":"m","session_id":"s-1",)"
         R"("grant":"g-1"})",
         {true, u" Привет "_s, u"a"_s, u"m"_s, session, false}},
        {R"({"enabled":true,"session_id":"s-1"})", {true, {}, {}, {}, std::nullopt, true}},
        {R"({"session_id":"s-1","grant":" \u00a0"})", {false, {}, {}, {}, std::nullopt, true}},
        {R"({"grant":"g-1","session_id":""})", {false, {}, {}, {}, std::nullopt, false}},
        {R"({"enabled":"true","greeting":5,"model":null})", {}},
        {R"([1])", {}},
        {"", {}},
    };
    for (const auto &[body, config] : cases) {
        SCOPED_TRACE(body.toStdString());
        server.on("GET", u"/api/v1/voice/config").reply(ScriptedReply::json(200, body));
        EXPECT_EQ(runToEnd(service.config({})), config);
    }
    EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer t-1");
}

TEST_F(VoiceModeServiceTest, OpensTheSessionAndStoresLocalTurns)
{
    server.on("POST", u"/api/v1/voice/session").reply(ScriptedReply::json(200, "null"));
    server.on("POST", u"/api/v1/voice/session/local-turn")
        .replies({ScriptedReply::json(200, R"({"answer":" Окно не открыто. "})"),
                  ScriptedReply::json(200, R"({"answer":""})"),
                  ScriptedReply::json(200, R"({"text":"x"})")});
    const VoiceSession session{u"s-1"_s, u"g-1"_s};

    runToEnd(service.openSession(session, {}));
    EXPECT_EQ(lastBody(), JSONValue::parseText(uR"({"session_id":"s-1","grant":"g-1"})"));

    EXPECT_EQ(runToEnd(service.localTurn(session, u"t-9"_s, u"закрой окно"_s,
                                         VoiceLocalEvent::NoWindow, {})),
              u" Окно не открыто. "_s);
    EXPECT_EQ(lastBody(), JSONValue::parseText(uR"({"session_id":"s-1","grant":"g-1",)"
                                               uR"("turn_id":"t-9","utterance":"закрой окно",)"
                                               uR"("event":"no_window"})"));
    EXPECT_EQ(runToEnd(service.localTurn(session, u"t"_s, u"u"_s, VoiceLocalEvent::About, {})),
              QString());
    try {
        runToEnd(service.localTurn(session, u"t"_s, u"u"_s, VoiceLocalEvent::About, {}));
        ADD_FAILURE() << "no error";
    } catch (const APIError &error) {
        EXPECT_TRUE(error.isMalformedResponse());
    }

    server.on("POST", u"/api/v1/voice/session")
        .reply(ScriptedReply::json(403, R"({"detail":"x"})"));
    EXPECT_THROW(runToEnd(service.openSession(session, {})), APIError);
}

TEST_F(VoiceModeServiceTest, UploadsTheUtteranceAsSpeechWav)
{
    server.on("POST", u"/api/v1/voice/transcribe")
        .reply(ScriptedReply::json(200, R"({"text":"\u3000что ты умеешь\n"})"));
    const QByteArray wav("RIFF\x24\x00\x00\x00WAVE", 12);

    EXPECT_EQ(runToEnd(service.transcribe(wav, {})), u"что ты умеешь"_s);

    const RecordedRequest request = server.requests().last();
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    ASSERT_TRUE(contentType.startsWith(prefix));
    const QByteArray boundary = contentType.mid(prefix.size());
    EXPECT_EQ(request.body, "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"file\"; "
                                "filename=\"speech.wav\"\r\nContent-Type: audio/wav\r\n\r\n" +
                                wav + "\r\n--" + boundary + "--\r\n");

    server.on("POST", u"/api/v1/voice/transcribe").reply(ScriptedReply::json(200, R"({"text":1})"));
    EXPECT_EQ(runToEnd(service.transcribe(wav, {})), QString());
}

TEST_F(VoiceModeServiceTest, TheReplyCarriesTheSessionOnlyWithATurn)
{
    server.on("POST", u"/api/v1/voice/reply")
        .reply(ScriptedReply::eventStream({data(R"({"done":true})")}));
    const std::vector<VoiceMessage> messages{{VoiceMessage::Role::Assistant, u"Привет"_s},
                                             {VoiceMessage::Role::User, u"Как дела?"_s}};
    const VoiceSession session{u"s-1"_s, u"g-1"_s};
    const JSONValue onlyMessages =
        JSONValue::parseText(uR"({"messages":[{"role":"assistant","content":"Привет"},)"
                             uR"({"role":"user","content":"Как дела?"}]})");

    drain(service.reply(messages, session, std::nullopt));
    EXPECT_EQ(lastBody(), onlyMessages);
    drain(service.reply(messages, std::nullopt, u"t-1"_s));
    EXPECT_EQ(lastBody(), onlyMessages);
    drain(service.reply(messages, session, u"t-1"_s));
    EXPECT_EQ(lastBody(),
              JSONValue::parseText(uR"({"messages":[{"role":"assistant","content":"Привет"},)"
                                   uR"({"role":"user","content":"Как дела?"}],)"
                                   uR"("session_id":"s-1","grant":"g-1","turn_id":"t-1"})"));
    EXPECT_EQ(server.requests().last().header("Accept"), "text/event-stream");
}

TEST_F(VoiceModeServiceTest, ReadsTheReplyStream)
{
    using E = VoiceReplyEvent;
    struct Case
    {
        const char *name;
        QList<SseEvent> events;
        std::vector<E> expected;
        std::optional<QString> failure;
    };
    const Case cases[] = {
        {"deltas then done",
         {data(R"({"delta":"Пр"})"), data(R"({"delta":"иве"})"), data(R"({"done":true})"),
          data(R"({"delta":"после"})")},
         {E::delta(u"Пр"_s), E::delta(u"иве"_s), E::done()}},
        {"a delta with done",
         {data(R"({"delta":" т ","done":true})")},
         {E::delta(u" т "_s), E::done()}},
        {"a blank error is read on",
         {data(R"({"error":" ","delta":"a"})"), data(R"({"done":true})")},
         {E::delta(u"a"_s), E::done()}},
        {"an error ends it, even beside a delta",
         {data(R"({"delta":"a"})"), data(R"({"error":"Сбой","delta":"b"})"),
          data(R"({"done":true})")},
         {E::delta(u"a"_s)},
         u"Сбой"_s},
        {"bad data is skipped",
         {data("not json"), data("[1]"), data(R"("done")"), data(R"({"delta":""})"),
          data(R"({"delta":5})"), data(R"({"done":false})"), data(R"({"done":"true"})"),
          SseEvent{.comment = QByteArray("ping")}, data(R"({"delta":"x"})"),
          data(R"({"done":true})")},
         {E::delta(u"x"_s), E::done()}},
        {"an end without done just ends",
         {data(R"({"delta":"на полусл"})")},
         {E::delta(u"на полусл"_s)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", u"/api/v1/voice/reply").reply(ScriptedReply::eventStream(c.events));
        const Drained<E> drained = drain(service.reply({}, std::nullopt, std::nullopt));
        EXPECT_EQ(drained.items, c.expected);
        if (c.failure) {
            ASSERT_NE(drained.errorAs<VoiceReplyFailure>(), nullptr);
            EXPECT_EQ(drained.errorAs<VoiceReplyFailure>()->message, *c.failure);
        } else {
            EXPECT_FALSE(drained.error);
        }
    }

    server.on("POST", u"/api/v1/voice/reply").reply(ScriptedReply::json(500, R"({"detail":"x"})"));
    EXPECT_NE(drain(service.reply({}, std::nullopt, std::nullopt)).errorAs<APIError>(), nullptr);
}

TEST_F(VoiceModeServiceTest, NothingIsReadAfterDoneAndDroppingTheReplyEndsTheRequest)
{
    server.on("POST", u"/api/v1/voice/reply")
        .reply(ScriptedReply::eventStream({data(R"({"delta":"a","done":true})")}).keptOpen());
    const Drained<VoiceReplyEvent> drained = drain(service.reply({}, std::nullopt, std::nullopt));
    EXPECT_EQ(drained.items,
              (std::vector{VoiceReplyEvent::delta(u"a"_s), VoiceReplyEvent::done()}));
    EXPECT_TRUE(server.waitForClientClosedReplies(1)) << "the stream was left open after done";

    server.on("POST", u"/api/v1/voice/reply")
        .reply(ScriptedReply::eventStream({data(R"({"delta":"a"})")}).keptOpen());
    {
        AsyncStream<VoiceReplyEvent> reply = service.reply({}, std::nullopt, std::nullopt);
        EXPECT_EQ(runToEnd(reply.next({})), VoiceReplyEvent::delta(u"a"_s));
    }
    EXPECT_TRUE(server.waitForClientClosedReplies(2));
}

TEST_F(VoiceModeServiceTest, SynthesisesSpeechWithItsContext)
{
    struct Case
    {
        QByteArray header;
        std::optional<QString> requestID;
    };
    const Case cases[] = {{"x-voice-request-id", u"r-1"_s},
                          {"X-Voice-Request-ID", u"r-1"_s},
                          {"x-other", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        server.on("POST", u"/api/v1/voice/speech")
            .reply(ScriptedReply::text(200, "RIFF-bytes").withHeader(c.header, "r-1"));
        const VoiceSpeech speech = runToEnd(service.speech(u"Текст"_s, QString(), {}, {}));
        EXPECT_EQ(speech, (VoiceSpeech{c.requestID, "RIFF-bytes"}));
    }
    EXPECT_EQ(lastBody(), JSONValue::parseText(uR"({"text":"Текст","previous_request_ids":[]})"));

    runToEnd(service.speech(u"Дальше"_s, u" до "_s, {u"a"_s, u"b"_s}, {}));
    EXPECT_EQ(lastBody(), JSONValue::parseText(uR"({"text":"Дальше","previous_text":" до ",)"
                                               uR"("previous_request_ids":["a","b"]})"));

    server.on("POST", u"/api/v1/voice/speech").reply(ScriptedReply::status(502));
    EXPECT_THROW(runToEnd(service.speech(u"x"_s, QString(), {}, {})), APIError);
}

} // namespace
} // namespace velmorix::chat
