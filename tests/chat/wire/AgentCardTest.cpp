#include "chat/wire/AgentCard.h"

#include "chat/wire/AgentUpdate.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::chat {
namespace {

using Status = AgentCard::Status;

Instant secondsAfterEpoch(double seconds)
{
    return Instant(std::chrono::duration<double>(seconds));
}

TEST(AgentUpdateTest, NeedsANonBlankIDTakenWithItsBlanks)
{
    EXPECT_EQ(AgentUpdate::fromJSON(json(R"({"name":"x"})")), std::nullopt);
    EXPECT_EQ(AgentUpdate::fromJSON(json(R"({"id":" \n "})")), std::nullopt);
    EXPECT_EQ(AgentUpdate::fromJSON(json(R"(["id"])")), std::nullopt);
    EXPECT_EQ(AgentUpdate::fromJSON(json(R"({"id":" a "})")), AgentUpdate{.id = u" a "_s});

    std::vector<AgentCard> cards{AgentCard{.id = u"a"_s}};
    merge(cards, {AgentUpdate{.id = u" a "_s}});
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].id, u" a "_s);
}

TEST(AgentUpdateTest, ReadsEveryCamelCaseMember)
{
    const auto update = AgentUpdate::fromJSON(json(
        R"({"id":"a","name":"Поиск","goal":"g","toolsets":["web",1,"files"],"status":"running",)"
        R"("startedAt":1500,"finishedAt":1000,"durationMs":1500,"errorMessage":"e","reason":"r",)"
        R"("nextAction":"n","resultLabel":"l","currentAction":"c","tools":[{"name":"x"}]})"));
    EXPECT_EQ(update, (AgentUpdate{.id = u"a"_s,
                                   .name = u"Поиск"_s,
                                   .goal = u"g"_s,
                                   .toolsets = QStringList{u"web"_s, u"files"_s},
                                   .status = Status::Running,
                                   .startedAt = secondsAfterEpoch(1.5),
                                   .finishedAt = secondsAfterEpoch(1.0),
                                   .durationMs = 1500,
                                   .errorMessage = u"e"_s,
                                   .reason = u"r"_s,
                                   .nextAction = u"n"_s,
                                   .resultLabel = u"l"_s,
                                   .currentAction = u"c"_s}));
}

TEST(AgentUpdateTest, MalformedMembersAreAbsent)
{
    const auto update = AgentUpdate::fromJSON(json(
        R"({"id":"a","name":"  ","status":"Running","toolsets":"web","startedAt":0,)"
        R"("finishedAt":"2024-01-01","durationMs":1.5,"error_message":"snake","reason":null})"));
    EXPECT_EQ(update, AgentUpdate{.id = u"a"_s});
    for (const char *text : {R"({"id":"a","startedAt":-5})", R"({"id":"a","startedAt":null})",
                             R"({"id":"a","status":3})", R"({"id":"a","durationMs":"1500"})"})
        EXPECT_EQ(AgentUpdate::fromJSON(json(text)), AgentUpdate{.id = u"a"_s}) << text;
    EXPECT_EQ(AgentUpdate::fromJSON(json(R"({"id":"a","toolsets":[]})"))->toolsets, QStringList{});
}

TEST(AgentCardTest, ApplyTakesWhatTheUpdateHasAndNeverClears)
{
    const ToolAction tool{.name = u"bash"_s, .agentID = u"a"_s};
    AgentCard card{.id = u"a"_s,
                   .name = u"Старое"_s,
                   .goal = u"g"_s,
                   .toolsets = {u"web"_s},
                   .status = Status::Running,
                   .tools = {tool},
                   .result = u"r"_s,
                   .currentAction = u"читает"_s};
    card.apply(AgentUpdate{.id = u"other"_s, .name = u"Новое"_s, .toolsets = QStringList{}});
    EXPECT_EQ(card, (AgentCard{.id = u"a"_s,
                               .name = u"Новое"_s,
                               .goal = u"g"_s,
                               .toolsets = {},
                               .status = Status::Running,
                               .tools = {tool},
                               .result = u"r"_s,
                               .currentAction = u"читает"_s}));
}

TEST(AgentCardTest, AFinishingStatusClearsTheCurrentAction)
{
    struct Case
    {
        std::optional<Status> status;
        std::optional<QString> currentAction;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {Status::Done, u"новое"_s, std::nullopt},
        {Status::Cancelled, std::nullopt, std::nullopt},
        {Status::Running, std::nullopt, u"старое"_s},
        {Status::AwaitingClarification, u"новое"_s, u"новое"_s},
        {std::nullopt, std::nullopt, u"старое"_s},
    };
    for (const Case &c : cases) {
        AgentCard card{.id = u"a"_s, .status = Status::Running, .currentAction = u"старое"_s};
        card.apply(AgentUpdate{.id = u"a"_s, .status = c.status, .currentAction = c.currentAction});
        EXPECT_EQ(card.currentAction, c.expected);
    }
}

TEST(AgentCardTest, MergeKeepsFirstArrivalOrder)
{
    std::vector<AgentCard> cards;
    merge(cards, {AgentUpdate{.id = u"a"_s, .status = Status::Running}});
    EXPECT_EQ(cards, (std::vector{AgentCard{.id = u"a"_s, .status = Status::Running}}));

    cards.clear();
    merge(cards, {AgentUpdate{.id = u"a"_s, .name = u"Аналитик"_s}, AgentUpdate{.id = u"b"_s},
                  AgentUpdate{.id = u"a"_s, .status = Status::Done}});
    EXPECT_EQ(cards,
              (std::vector{AgentCard{.id = u"a"_s, .name = u"Аналитик"_s, .status = Status::Done},
                           AgentCard{.id = u"b"_s, .status = Status::Pending}}));

    merge(cards, {AgentUpdate{.id = u"c"_s}, AgentUpdate{.id = u"b"_s, .goal = u"g"_s}});
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[1].goal, u"g"_s);
    EXPECT_EQ(cards[2].id, u"c"_s);
}

ToolAction toolWith(ToolAction::Status status)
{
    return ToolAction{.name = u"t"_s, .status = status, .agentID = u"x"_s};
}

TEST(AgentCardTest, FinishActiveTable)
{
    using Tool = ToolAction::Status;
    const std::vector<ToolAction> mixedTools{toolWith(Tool::Pending), toolWith(Tool::Running),
                                             toolWith(Tool::Error), toolWith(Tool::Done)};
    const auto toolsAfter = [](Tool open) {
        return std::vector<ToolAction>{toolWith(open), toolWith(open), toolWith(Tool::Error),
                                       toolWith(Tool::Done)};
    };
    struct Case
    {
        const char *name;
        Status before;
        Status finalStatus;
        bool keepingAwaiting;
        Status after;
        std::vector<ToolAction> toolsAfter;
    };
    const Case cases[] = {
        {"running done", Status::Running, Status::Done, false, Status::Done,
         toolsAfter(Tool::Done)},
        {"pending error", Status::Pending, Status::Error, false, Status::Error,
         toolsAfter(Tool::Error)},
        {"pending cancelled kept awaiting", Status::Pending, Status::Cancelled, true,
         Status::Cancelled, toolsAfter(Tool::Cancelled)},
        {"incomplete closes tools as cancelled", Status::Running, Status::Incomplete, false,
         Status::Incomplete, toolsAfter(Tool::Cancelled)},
        {"awaiting kept", Status::AwaitingClarification, Status::Cancelled, true,
         Status::AwaitingClarification, mixedTools},
        {"awaiting not kept", Status::AwaitingClarification, Status::Cancelled, false,
         Status::Cancelled, toolsAfter(Tool::Cancelled)},
        {"finished card untouched", Status::Incomplete, Status::Done, false, Status::Incomplete,
         mixedTools},
        {"error card untouched", Status::Error, Status::Cancelled, false, Status::Error,
         mixedTools},
    };
    for (const Case &c : cases) {
        std::vector<AgentCard> cards{AgentCard{
            .id = u"x"_s, .status = c.before, .tools = mixedTools, .currentAction = u"работает"_s}};
        finishActive(cards, c.finalStatus, c.keepingAwaiting);
        EXPECT_EQ(cards[0].status, c.after) << c.name;
        EXPECT_EQ(cards[0].tools, c.toolsAfter) << c.name;
        const bool changed = c.after != c.before;
        EXPECT_EQ(cards[0].currentAction.has_value(), !changed) << c.name;
    }
}

TEST(AgentCardTest, StatusesAreActiveUntilFinished)
{
    for (const Status status : allCases<Status>()) {
        const bool active = status == Status::Pending || status == Status::Running ||
                            status == Status::AwaitingClarification;
        EXPECT_EQ(isActive(status), active) << toWire(status).toStdString();
        EXPECT_EQ(fromWire<Status>(toWire(status)), status);
    }
    EXPECT_EQ(fromWire<Status>(u"awaiting_clarification"), Status::AwaitingClarification);
}

} // namespace
} // namespace velmorix::chat
