#include "chat/wire/ChatInfo.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(ChatInfoTest, BodiesToChats)
{
    struct Case
    {
        const char *text;
        std::optional<ChatInfo> chat;
    };
    const Case cases[] = {
        {R"({"id":"c1","title":"План","pinned":true,"created_at":1700000000,)"
         R"("updated_at":1700000100.5,"run_status":"running","display_status":"in_progress",)"
         R"("status_updated_at":1700000050,"last_activity_at":1700000060,"viewed_at":1700000070,)"
         R"("status_detail":"шаг 2","user_id":"u1","project_id":"p1","agent_id":"a1",)"
         R"("workspace_id":"w1","user_name":"Анна","read_only":true,"channel":"telegram",)"
         R"("scheduled":true})",
         ChatInfo{.id = u"c1"_s,
                  .title = u"План"_s,
                  .isPinned = true,
                  .createdAt = secondsAfterEpoch(1700000000),
                  .updatedAt = secondsAfterEpoch(1700000100.5),
                  .status = {.run = ChatRunStatus::Running,
                             .display = ChatDisplayStatus::InProgress,
                             .statusUpdatedAt = secondsAfterEpoch(1700000050),
                             .lastActivityAt = secondsAfterEpoch(1700000060),
                             .viewedAt = secondsAfterEpoch(1700000070),
                             .detail = u"шаг 2"_s},
                  .ownerID = u"u1"_s,
                  .projectID = u"p1"_s,
                  .agentID = u"a1"_s,
                  .workspaceID = u"w1"_s,
                  .ownerName = u"Анна"_s,
                  .isReadOnly = true,
                  .channel = u"telegram"_s,
                  .isScheduled = true}},
        // The key alone decides; blanks are missing, but a usable id is kept untrimmed.
        {R"({"id":"   ","title":"x"})", std::nullopt},
        {R"({"id":"\n\t"})", std::nullopt},
        {R"({"id":7})", std::nullopt},
        {R"({"title":"x"})", std::nullopt},
        {R"(null)", std::nullopt},
        {R"(["c1"])", std::nullopt},
        {R"("c1")", std::nullopt},
        {R"({"id":" c1 "})", ChatInfo{.id = u" c1 "_s}},
        // Wrong types take defaults.
        {R"({"id":"c","title":5,"pinned":"true","read_only":1,"scheduled":"yes",)"
         R"("created_at":"2024-01-01T00:00:00Z","updated_at":null,"user_id":3,)"
         R"("channel":"  ","user_name":""})",
         ChatInfo{.id = u"c"_s}},
        // Untrimmed, possibly blank title; the update time does not borrow the creation time.
        {R"({"id":"c","title":"  ","created_at":1.5})",
         ChatInfo{.id = u"c"_s, .title = u"  "_s, .createdAt = secondsAfterEpoch(1.5)}},
        {R"({"id":"c","created_at":0,"updated_at":-5})", ChatInfo{.id = u"c"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChatInfo::fromJSON(json(c.text)), c.chat) << c.text;
    }
}

TEST(ChatInfoTest, StatusesReadLeniently)
{
    struct Case
    {
        const char *text;
        ChatStatus status;
    };
    const Case cases[] = {
        {R"(null)", ChatStatus{}},
        {R"({})", ChatStatus{}},
        {R"({"run_status":"Running","display_status":"DONE"})", ChatStatus{}},
        {R"({"run_status":"paused","display_status":3})", ChatStatus{}},
        {R"({"run_status":"awaiting_user","display_status":"needs_answer"})",
         ChatStatus{.run = ChatRunStatus::AwaitingUser, .display = ChatDisplayStatus::NeedsAnswer}},
        {R"({"run_status":"cancelled","display_status":"error","status_detail":" сбой "})",
         ChatStatus{.run = ChatRunStatus::Cancelled,
                    .display = ChatDisplayStatus::Error,
                    .detail = u" сбой "_s}},
        {R"({"status_updated_at":0,"last_activity_at":-1,"viewed_at":"1700000000",)"
         R"("status_detail":""})",
         ChatStatus{}},
        {R"({"viewed_at":1700000000.25})",
         ChatStatus{.viewedAt = secondsAfterEpoch(1700000000.25)}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChatStatus::fromJSON(json(c.text)), c.status) << c.text;
    }
}

TEST(ChatInfoTest, RunningFollowsTheRunAlone)
{
    struct Case
    {
        ChatRunStatus run;
        bool running;
    };
    const Case cases[] = {
        {ChatRunStatus::Idle, false},      {ChatRunStatus::Running, true},
        {ChatRunStatus::Cancelling, true}, {ChatRunStatus::AwaitingUser, true},
        {ChatRunStatus::Completed, false}, {ChatRunStatus::Failed, false},
        {ChatRunStatus::Cancelled, false},
    };
    for (const Case &c : cases) {
        for (const ChatDisplayStatus display : allCases<ChatDisplayStatus>()) {
            const ChatStatus status{.run = c.run, .display = display};
            EXPECT_EQ(status.isRunning(), c.running) << toWire(c.run).toStdString();
        }
    }
}

TEST(ChatInfoTest, WireNamesOfTheStatuses)
{
    EXPECT_EQ(toWire(ChatRunStatus::AwaitingUser), u"awaiting_user"_s);
    EXPECT_EQ(toWire(ChatRunStatus::Cancelled), u"cancelled"_s);
    EXPECT_EQ(toWire(ChatDisplayStatus::InProgress), u"in_progress"_s);
    EXPECT_EQ(fromWire<ChatDisplayStatus>(u"needs_answer"), ChatDisplayStatus::NeedsAnswer);
    EXPECT_EQ(fromWire<ChatDisplayStatus>(u"Needs_answer"), std::nullopt);
}

TEST(ChatInfoTest, ChatsDifferingOnlyInViewTimeDiffer)
{
    const std::optional<ChatInfo> seen =
        ChatInfo::fromJSON(json(R"({"id":"c","viewed_at":1700000000})"));
    const std::optional<ChatInfo> later =
        ChatInfo::fromJSON(json(R"({"id":"c","viewed_at":1700000000.5})"));
    ASSERT_TRUE(seen && later);
    EXPECT_NE(*seen, *later);
    EXPECT_EQ(*seen, *ChatInfo::fromJSON(json(R"({"id":"c","viewed_at":1700000000.0})")));
}

} // namespace
} // namespace velmorix::chat
