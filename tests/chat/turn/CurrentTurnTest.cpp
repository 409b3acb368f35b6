#include "chat/turn/CurrentTurn.h"

#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Status = CurrentTurn::Status;

TEST(CurrentTurnTest, NoObjectIsIdle)
{
    for (const char *text : {"{}", "null", "[]", R"("running")"}) {
        EXPECT_EQ(CurrentTurn::fromJSON(json(text)), CurrentTurn::idle()) << text;
    }
}

TEST(CurrentTurnTest, StatusAndLiveness)
{
    struct Case
    {
        const char *text;
        Status status;
        bool live;
    };
    const Case cases[] = {
        {R"({"status":"running","runId":"r"})", Status::Running, true},
        {R"({"status":"awaiting_clarification","runId":"r"})", Status::AwaitingClarification, true},
        {R"({"status":"running"})", Status::Running, false},
        {R"({"status":"running","runId":"  "})", Status::Running, false},
        {R"({"status":"running","run_id":"r"})", Status::Running, false},
        {R"({"status":"cancelling","runId":"r"})", Status::Cancelling, false},
        {R"({"status":"Running","runId":"r"})", Status::Done, false},
        {R"({"status":1,"runId":"r"})", Status::Done, false},
        {R"({"runId":"r"})", Status::Done, false},
    };
    for (const Case &c : cases) {
        const CurrentTurn turn = CurrentTurn::fromJSON(json(c.text));
        EXPECT_EQ(turn.status, c.status) << c.text;
        EXPECT_EQ(turn.isLive(), c.live) << c.text;
    }
}

TEST(CurrentTurnTest, ReadsPartsAndKeepsEmptyPartialText)
{
    const CurrentTurn turn = CurrentTurn::fromJSON(
        json(R"({"status":"awaiting_clarification","runId":"r","messageId":"","lastEventId":"17",)"
             R"("partialText":"","partialContent":" x ",)"
             R"("pendingClarification":{"type":"interrupt","kind":"clarification",)"
             R"("interrupt_id":"i1","question":"Какой?"},)"
             R"("pendingMedia":{"type":"media_model_select","interrupt_id":"m1"}})"));
    EXPECT_EQ(turn.runID, u"r"_s);
    EXPECT_EQ(turn.messageID, std::nullopt);
    EXPECT_EQ(turn.lastEventID, u"17"_s);
    EXPECT_EQ(turn.partialText, u""_s);
    EXPECT_EQ(turn.partialContent, u" x "_s);
    ASSERT_TRUE(turn.pendingQuestion);
    EXPECT_EQ(turn.pendingQuestion->kind, AgentQuestion::Kind::Clarification);
    EXPECT_EQ(turn.pendingQuestion->prompt, u"Какой?"_s);
    ASSERT_TRUE(turn.pendingMedia);
    EXPECT_EQ(turn.pendingMedia->payload,
              json(R"({"type":"media_model_select","interrupt_id":"m1"})"));
}

TEST(CurrentTurnTest, UnreadablePendingPartsLeaveTheRestIntact)
{
    const CurrentTurn turn = CurrentTurn::fromJSON(
        json(R"({"status":"running","runId":"r",)"
             R"("pendingClarification":{"type":"interrupt","kind":"clarification","question":"?"},)"
             R"("pendingMedia":{"type":"media_model_select"}})"));
    EXPECT_EQ(turn, (CurrentTurn{.status = Status::Running, .runID = u"r"_s}));
}

} // namespace
} // namespace velmorix::chat
