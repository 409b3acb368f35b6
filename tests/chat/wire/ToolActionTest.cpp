#include "chat/wire/ToolAction.h"

#include "chat/wire/TurnStep.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Status = ToolAction::Status;

TEST(TurnStepTest, ReadsCamelCaseMembersAndNeedsANonBlankID)
{
    EXPECT_EQ(TurnStep::fromJSON(json(R"({"status":"done"})")), std::nullopt);
    EXPECT_EQ(TurnStep::fromJSON(json(R"({"id":" \n"})")), std::nullopt);
    EXPECT_EQ(TurnStep::fromJSON(json(R"({"id":5})")), std::nullopt);

    const auto step = TurnStep::fromJSON(
        json(R"({"id":"tool:bash","status":"done","summary":"s","label":" l ","agentId":"a",)"
             R"("toolRunId":"run","query":"q","detail":{"command":"ls"}})"));
    ASSERT_TRUE(step);
    EXPECT_EQ(*step, (TurnStep{.id = u"tool:bash"_s,
                               .status = TurnStep::Status::Done,
                               .summary = u"s"_s,
                               .label = u" l "_s,
                               .agentID = u"a"_s,
                               .toolRunID = u"run"_s,
                               .query = u"q"_s,
                               .detail = ToolDetail{.command = u"ls"_s}}));
}

TEST(TurnStepTest, OnlyTheExactWordDoneFinishesAStep)
{
    for (const char *text : {R"({"id":"s"})", R"({"id":"s","status":"DONE"})",
                             R"({"id":"s","status":1})", R"({"id":"s","status":"running"})"})
        EXPECT_EQ(TurnStep::fromJSON(json(text))->status, TurnStep::Status::Running) << text;
}

TEST(TurnStepTest, BlankOrSnakeCaseIdentifiersAreAbsent)
{
    const auto blank = TurnStep::fromJSON(json(R"({"id":"s","agentId":"  ","toolRunId":"\t"})"));
    EXPECT_EQ(blank->agentID, std::nullopt);
    EXPECT_EQ(blank->toolRunID, std::nullopt);
    const auto snake = TurnStep::fromJSON(json(R"({"id":"s","agent_id":"a","tool_run_id":"r"})"));
    EXPECT_EQ(snake->agentID, std::nullopt);
    EXPECT_EQ(snake->toolRunID, std::nullopt);
}

TEST(ToolDetailTest, ReadsObjectsOnly)
{
    EXPECT_EQ(ToolDetail::fromJSON(json(R"("ls")")), std::nullopt);
    EXPECT_EQ(ToolDetail::fromJSON(json(R"({})")), ToolDetail{});
    EXPECT_EQ(ToolDetail::fromJSON(
                  json(R"({"command":"","old":"a","new":"b","items":["x",1,"y"],"exitCode":2.5,)"
                       R"("output":5})")),
              (ToolDetail{.command = u""_s,
                          .oldText = u"a"_s,
                          .newText = u"b"_s,
                          .items = QStringList{u"x"_s, u"y"_s}}));
    EXPECT_EQ(ToolDetail::fromJSON(json(R"({"items":[1],"exitCode":-1})")),
              (ToolDetail{.items = QStringList{}, .exitCode = -1}));
    // A step whose detail is no object has no detail at all.
    EXPECT_EQ(TurnStep::fromJSON(json(R"({"id":"s","detail":"x"})"))->detail, std::nullopt);
}

TEST(ToolDetailTest, MergingTakesEachNewerValueAndKeepsTheRest)
{
    const ToolDetail older{.command = u"ls"_s, .items = QStringList{u"a"_s}, .exitCode = 1};
    const ToolDetail newer{.items = QStringList{}, .output = u"done"_s};
    EXPECT_EQ(older.merging(newer),
              (ToolDetail{
                  .command = u"ls"_s, .items = QStringList{}, .output = u"done"_s, .exitCode = 1}));
}

TEST(ToolActionTest, ReadsNameStatusAndTheCallersAgent)
{
    EXPECT_EQ(ToolAction::fromJSON(json(R"({"status":"done"})"), std::nullopt), std::nullopt);
    EXPECT_EQ(ToolAction::fromJSON(json(R"({"name":"  "})"), std::nullopt), std::nullopt);
    struct Case
    {
        const char *text;
        Status status;
    };
    const Case cases[] = {
        {R"({"name":"t"})", Status::Done},
        {R"({"name":"t","status":"weird"})", Status::Done},
        {R"({"name":"t","status":"Running"})", Status::Done},
        {R"({"name":"t","status":"cancelled"})", Status::Cancelled},
        {R"({"name":"t","status":"pending"})", Status::Pending},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToolAction::fromJSON(json(c.text), std::nullopt)->status, c.status) << c.text;
    }

    const auto action = ToolAction::fromJSON(
        json(R"({"name":"grep","runId":"r1","label":"L","query":"q","agentId":"other",)"
             R"("detail":{"pattern":"x"}})"),
        u"card-1"_s);
    EXPECT_EQ(*action, (ToolAction{.name = u"grep"_s,
                                   .status = Status::Done,
                                   .label = u"L"_s,
                                   .runID = u"r1"_s,
                                   .query = u"q"_s,
                                   .detail = ToolDetail{.pattern = u"x"_s},
                                   .agentID = u"card-1"_s}));
}

TEST(ToolActionTest, IdentityIsTheRunIDElseAgentToolAndName)
{
    EXPECT_EQ((ToolAction{.name = u"bash"_s}.id()), u"/tool:bash"_s);
    EXPECT_EQ((ToolAction{.name = u"bash"_s, .agentID = u"a1"_s}.id()), u"a1/tool:bash"_s);
    EXPECT_EQ((ToolAction{.name = u"bash"_s, .runID = u"r"_s, .agentID = u"a1"_s}.id()), u"r"_s);
}

TurnStep toolStep(const char *id, TurnStep::Status status = TurnStep::Status::Running)
{
    return TurnStep{.id = QString::fromUtf8(id), .status = status};
}

TEST(ToolActionTest, ApplyStepMatchingTable)
{
    using StepStatus = TurnStep::Status;
    const ToolAction bashWithRun{.name = u"bash"_s, .status = Status::Running, .runID = u"r1"_s};
    const ToolAction bashA{.name = u"bash"_s, .status = Status::Running, .agentID = u"A"_s};
    const ToolAction bashB{.name = u"bash"_s, .status = Status::Running, .agentID = u"B"_s};
    const ToolAction bashMine{.name = u"bash"_s, .status = Status::Running};
    const ToolAction grepRun2{.name = u"grep"_s, .status = Status::Running, .runID = u"r2"_s};

    auto with = [](TurnStep step, auto change) {
        change(step);
        return step;
    };
    auto done = [](ToolAction action) {
        action.status = Status::Done;
        return action;
    };

    struct Case
    {
        const char *name;
        std::vector<ToolAction> before;
        TurnStep step;
        std::vector<ToolAction> after;
    };
    const Case cases[] = {
        {"no tool step leaves the list alone",
         {bashMine},
         toolStep("plan", StepStatus::Done),
         {bashMine}},
        {"a prefix in capitals is no tool step", {}, toolStep("Tool:bash"), {}},
        {"empty list gets the action",
         {},
         toolStep("tool:bash"),
         {ToolAction{.name = u"bash"_s, .status = Status::Running}}},
        {"bare prefix gives an empty name",
         {},
         toolStep("tool:"),
         {ToolAction{.name = u""_s, .status = Status::Running}}},
        {"run id matches whatever the name and agent",
         {bashMine, grepRun2},
         with(toolStep("tool:other", StepStatus::Done),
              [](TurnStep &s) {
                  s.toolRunID = u"r2"_s;
                  s.agentID = u"Z"_s;
              }),
         {bashMine, done(grepRun2)}},
        {"run id without a match appends",
         {grepRun2},
         with(toolStep("tool:grep"), [](TurnStep &s) { s.toolRunID = u"r3"_s; }),
         {grepRun2, ToolAction{.name = u"grep"_s, .status = Status::Running, .runID = u"r3"_s}}},
        {"without run id an action that has one is not matched",
         {bashWithRun},
         toolStep("tool:bash", StepStatus::Done),
         {bashWithRun, ToolAction{.name = u"bash"_s, .status = Status::Done}}},
        {"without run id the agent must match",
         {bashB},
         with(toolStep("tool:bash"), [](TurnStep &s) { s.agentID = u"A"_s; }),
         {bashB, ToolAction{.name = u"bash"_s, .status = Status::Running, .agentID = u"A"_s}}},
        {"without run id the first of the same name and agent is updated",
         {bashB, bashA, bashA},
         with(toolStep("tool:bash", StepStatus::Done), [](TurnStep &s) { s.agentID = u"A"_s; }),
         {bashB, done(bashA), bashA}},
        {"the assistant's own action is not an agent's",
         {bashA, bashMine},
         toolStep("tool:bash", StepStatus::Done),
         {bashA, done(bashMine)}},
        {"a done action can run again", {done(bashMine)}, toolStep("tool:bash"), {bashMine}},
    };
    for (const Case &c : cases) {
        std::vector<ToolAction> actions = c.before;
        applyStep(actions, c.step);
        EXPECT_EQ(actions, c.after) << c.name;
    }
}

TEST(ToolActionTest, LaterStepsOfOneRunKeepLabelAndMergeDetails)
{
    std::vector<ToolAction> actions;
    applyStep(actions, TurnStep{.id = u"tool:bash"_s,
                                .label = u"Список файлов"_s,
                                .toolRunID = u"r1"_s,
                                .query = u"q1"_s,
                                .detail = ToolDetail{.command = u"ls"_s}});
    applyStep(actions, TurnStep{.id = u"tool:bash"_s,
                                .status = TurnStep::Status::Done,
                                .toolRunID = u"r1"_s,
                                .detail = ToolDetail{.output = u"a b"_s, .exitCode = 0}});
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(
        actions[0],
        (ToolAction{.name = u"bash"_s,
                    .status = Status::Done,
                    .label = u"Список файлов"_s,
                    .runID = u"r1"_s,
                    .query = u"q1"_s,
                    .detail = ToolDetail{.command = u"ls"_s, .output = u"a b"_s, .exitCode = 0}}));
}

TEST(ToolActionTest, StatusesConvertExactly)
{
    for (const Status status : allCases<Status>()) {
        EXPECT_EQ(fromWire<Status>(toWire(status)), status);
    }
    EXPECT_EQ(fromWire<Status>(u"cancelled"), Status::Cancelled);
    EXPECT_EQ(fromWire<Status>(u"canceled"), std::nullopt);
}

} // namespace
} // namespace velmorix::chat
