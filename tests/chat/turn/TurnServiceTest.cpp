#include "chat/turn/TurnService.h"

#include "chat/turn/TurnRefusal.h"
#include "chat/wire/ChatServiceError.h"
#include "core/net/APIError.h"
#include "tests/chat/turn/TurnServiceTesting.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TurnEvent text(const QString &value)
{
    return {TurnEvent::Text{value}};
}

const TurnEvent completed{TurnEvent::Finished{TurnEnd{TurnEnd::Completed{}}}};

const QString turnPath = u"/api/chat/agent"_s;

class TurnServiceTest : public ::testing::Test
{
protected:
    ServerDouble server;
    TurnService service{clientOf(server)};
};

TEST_F(TurnServiceTest, StartPostsTheTurnAndReadsEveryFrameUntilTheServerCloses)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({
            textEvent("a", "1"),
            SseEvent{.data = QByteArray("   ")},
            textEvent("b"),
            SseEvent{.event = "end", .data = QByteArray(" [DONE] "), .id = QByteArray("2")},
            // Reading goes on past the end event: stopping there is the streamer's choice.
            textEvent("c"),
        }));

    const Drained<TurnFrame> drained = drain(service.start(sampleRequest()));

    EXPECT_FALSE(drained.error);
    const std::vector<TurnFrame> expected{{u"1"_s, text(u"a"_s)},
                                          {u"1"_s, text(u"b"_s)},
                                          {u"2"_s, completed},
                                          {u"2"_s, text(u"c"_s)}};
    EXPECT_EQ(drained.items, expected);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/chat/agent");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer t-1");
    EXPECT_EQ(request.body, sampleRequest().jsonValue().encode());
}

TEST_F(TurnServiceTest, AnEmptyEventIdentifierIsNoPosition)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream(
            {textEvent("a", "7"), textEvent("b", ""), textEvent("c"), textEvent("d", "9")}));

    const Drained<TurnFrame> drained = drain(service.start(sampleRequest()));

    EXPECT_FALSE(drained.error);
    const std::vector<TurnFrame> expected{{u"7"_s, text(u"a"_s)},
                                          {std::nullopt, text(u"b"_s)},
                                          {std::nullopt, text(u"c"_s)},
                                          {u"9"_s, text(u"d"_s)}};
    EXPECT_EQ(drained.items, expected);
}

struct RefusalCase
{
    const char *name;
    int status;
    QByteArray body;
    // Null: the unchanged server error (rejected).
    std::optional<TurnRefusal::Value> expected;
    QString text;
};

TEST_F(TurnServiceTest, EachRefusedStartBecomesItsRefusalWithItsText)
{
    const QString notFound = u"Этот вопрос агента уже неактуален: ответьте на текущий вопрос или "
                             u"напишите «стоп»."_s;
    const QString expired = u"Время ответа на этот вопрос истекло. Задайте вопрос заново."_s;
    const QString forbidden = u"Писать в этот чат нельзя: он принадлежит другому человеку."_s;
    const RefusalCase cases[] = {
        {"403 whatever the code", 403, R"({"detail":{"code":"chat_busy","message":"Чужой"}})",
         TurnRefusal::Forbidden{forbidden}, forbidden},
        {"403 without a body", 403, "", TurnRefusal::Forbidden{forbidden}, forbidden},
        {"chat busy with its run", 409,
         R"({"detail":{"code":"chat_busy","message":"Чат занят"},"status":"awaiting_user",)"
         R"("runId":"r1","messageId":"m1"})",
         TurnRefusal::ChatBusy{u"awaiting_user"_s, u"r1"_s, u"m1"_s, u"Чат занят"_s},
         u"Чат занят"_s},
        {"chat busy with a blank status", 409,
         R"({"code":"chat_busy","message":"Занято","status":"  ","runId":" "})",
         TurnRefusal::ChatBusy{u"running"_s, std::nullopt, std::nullopt, u"Занято"_s}, u"Занято"_s},
        {"interrupt not found with the server's text", 409,
         R"({"detail":{"code":"interrupt_not_found","message":"Вопрос устарел"}})",
         TurnRefusal::InterruptNotFound{u"Вопрос устарел"_s}, u"Вопрос устарел"_s},
        {"interrupt not found without detail", 409,
         R"({"code":"interrupt_not_found","message":"stale"})",
         TurnRefusal::InterruptNotFound{notFound}, notFound},
        {"interrupt already resolved", 409,
         R"({"detail":{"code":"interrupt_already_resolved","answer":"Да","messageId":"m2"}})",
         TurnRefusal::InterruptAlreadyResolved{u"Да"_s, u"m2"_s},
         u"На этот вопрос уже ответили."_s},
        {"interrupt already resolved without detail", 409,
         R"({"code":"interrupt_already_resolved"})", TurnRefusal::InterruptAlreadyResolved{},
         u"На этот вопрос уже ответили."_s},
        {"pause expired with a detail text", 409, R"({"code":"pause_expired","detail":"Поздно"})",
         TurnRefusal::PauseExpired{u"Поздно"_s}, u"Поздно"_s},
        {"pause expired without detail", 409, R"({"code":"pause_expired"})",
         TurnRefusal::PauseExpired{expired}, expired},
        {"confirmation required", 409,
         R"({"detail":{"code":"WORKFLOW_CONFIRMATION_REQUIRED","message":"Подтвердите запуск"}})",
         TurnRefusal::ConfirmationRequired{u"Подтвердите запуск"_s}, u"Подтвердите запуск"_s},
        {"channel paused", 409,
         R"({"detail":{"code":"agent_channel_paused","message":"Канал на паузе"}})",
         TurnRefusal::ChannelPaused{u"Канал на паузе"_s}, u"Канал на паузе"_s},
        {"a code in another case", 409, R"({"code":"Chat_Busy","message":"Конфликт"})",
         std::nullopt, u"Конфликт"_s},
        {"409 without a code", 409, R"({"detail":"Конфликт"})", std::nullopt, u"Конфликт"_s},
        {"a server failure", 500, "", std::nullopt,
         u"Сервер временно недоступен (код 500). Повторите попытку позже."_s},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", turnPath).reply(ScriptedReply::json(c.status, c.body));

        const Drained<TurnFrame> drained = drain(service.start(sampleRequest()));

        EXPECT_TRUE(drained.items.empty());
        const TurnRefusal *refusal = drained.errorAs<TurnRefusal>();
        ASSERT_NE(refusal, nullptr);
        const TurnRefusal::Value expected =
            c.expected.value_or(TurnRefusal::Rejected{ServerError::fromReply(c.status, c.body)});
        EXPECT_EQ(refusal->value, expected);
        EXPECT_EQ(refusal->errorDescription(), c.text);
    }
}

TEST_F(TurnServiceTest, ResumeAsksForTheEventsAfterSince)
{
    server.on("GET", u"/api/chat/agent/chat-1/resume")
        .reply(ScriptedReply::eventStream({textEvent("c", "9"), doneEvent("10")}));

    const Drained<TurnFrame> drained = drain(service.resume(u"chat-1"_s, u"8"_s));

    EXPECT_FALSE(drained.error);
    const std::vector<TurnFrame> expected{{u"9"_s, text(u"c"_s)}, {u"10"_s, completed}};
    EXPECT_EQ(drained.items, expected);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/chat/agent/chat-1/resume?since=8");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(TurnServiceTest, AServerErrorWhileResumingStaysAServerError)
{
    server.on("GET", u"/api/chat/agent/chat-1/resume").reply(ScriptedReply::status(500));

    const Drained<TurnFrame> drained = drain(service.resume(u"chat-1"_s, u"3"_s));

    EXPECT_EQ(drained.errorAs<TurnRefusal>(), nullptr);
    const APIError *error = drained.errorAs<APIError>();
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->serverError(), nullptr);
    EXPECT_EQ(error->serverError()->status, 500);
}

TEST_F(TurnServiceTest, DroppingTheFrameStreamClosesTheRequest)
{
    server.on("POST", turnPath).reply(ScriptedReply::eventStream({textEvent("a", "1")}).keptOpen());
    {
        AsyncStream<TurnFrame> frames = service.start(sampleRequest());
        const std::optional<TurnFrame> first = runToEnd(frames.next({}));
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->event, text(u"a"_s));
    }
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(TurnServiceTest, AnIdentifierThatIsNoPathSegmentSendsNothing)
{
    for (const QString &id : {u""_s, u"."_s, u".."_s, u"a/b"_s}) {
        SCOPED_TRACE(id.toStdString());
        const Drained<TurnFrame> resumed = drain(service.resume(id, u"1"_s));
        EXPECT_NE(resumed.errorAs<ChatServiceError>(), nullptr);
        EXPECT_THROW(runToEnd(service.current(id, {})), ChatServiceError);
        EXPECT_THROW(runToEnd(service.cancel(id, {})), ChatServiceError);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TurnServiceTest, CurrentReadsTheRunningTurn)
{
    server.on("GET", u"/api/chat/agent/chat-1/current")
        .reply(ScriptedReply::json(
            200, R"({"status":"running","runId":"r1","messageId":"m1","lastEventId":"12"})"));

    const CurrentTurn turn = runToEnd(service.current(u"chat-1"_s, {}));

    CurrentTurn expected;
    expected.status = CurrentTurn::Status::Running;
    expected.runID = u"r1"_s;
    expected.messageID = u"m1"_s;
    expected.lastEventID = u"12"_s;
    EXPECT_EQ(turn, expected);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().header("Accept"), "application/json");
}

TEST_F(TurnServiceTest, ARefusalSaysNoTurnRunsOnlyWhenItIsAboutTheTurn)
{
    struct Case
    {
        int status;
        bool idle;
    };
    // 400, 401 and 403 refuse the request itself; 408, 429 and 5xx may pass on a retry.
    const Case cases[] = {{404, true},  {409, true},  {410, true},  {422, true},
                          {499, true},  {400, false}, {401, false}, {403, false},
                          {408, false}, {429, false}, {500, false}, {503, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        server.on("GET", u"/api/chat/agent/chat-1/current")
            .reply(ScriptedReply::json(c.status, R"({"detail":"нет"})"));
        std::optional<CurrentTurn> turn;
        std::optional<int> thrownStatus;
        try {
            turn = runToEnd(service.current(u"chat-1"_s, {}));
        } catch (const APIError &error) {
            if (error.serverError())
                thrownStatus = error.serverError()->status;
        }
        if (c.idle) {
            EXPECT_EQ(turn, CurrentTurn::idle());
        } else {
            EXPECT_FALSE(turn.has_value());
            EXPECT_EQ(thrownStatus, c.status);
        }
    }
}

TEST_F(TurnServiceTest, CurrentPassesOnAReplyThatIsNoJSON)
{
    server.on("GET", u"/api/chat/agent/chat-1/current").reply(ScriptedReply::text(200, "<html>"));

    try {
        runToEnd(service.current(u"chat-1"_s, {}));
        ADD_FAILURE() << "a malformed reply read as a turn";
    } catch (const APIError &error) {
        EXPECT_TRUE(error.isMalformedResponse());
    }
}

TEST_F(TurnServiceTest, CancelIsTrueOnlyForTheBooleanTrue)
{
    struct Case
    {
        QByteArray reply;
        bool cancelled;
    };
    const Case cases[] = {{R"({"status":true})", true},
                          {R"({"status":"true"})", false},
                          {R"({"status":false})", false},
                          {R"({"status":1})", false},
                          {R"({})", false},
                          {R"([{"status":true}])", false},
                          {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server.on("POST", u"/api/chat/agent/chat-1/cancel")
            .reply(ScriptedReply::json(200, c.reply));
        EXPECT_EQ(runToEnd(service.cancel(u"chat-1"_s, {})), c.cancelled);
    }
    const RecordedRequest request = server.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_FALSE(request.hasHeader("Content-Type"));
}

TEST_F(TurnServiceTest, CancelPassesOnTheServersRefusal)
{
    server.on("POST", u"/api/chat/agent/chat-1/cancel").reply(ScriptedReply::status(404));

    EXPECT_THROW(runToEnd(service.cancel(u"chat-1"_s, {})), APIError);
}

} // namespace
} // namespace velmorix::chat
