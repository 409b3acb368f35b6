#include "chat/wire/ActivityItem.h"

#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Item = ActivityItem;

// A valid entry with extra members spliced in after the required ones.
JSONValue entry(const std::string &extra = {}, const std::string &status = R"("status":"running",)")
{
    const std::string text = R"({"type":"activity","schemaVersion":1,"kind":"tool_call",)" +
                             status + R"("id":"e1","title":"Запуск","createdAt":1500)" +
                             (extra.empty() ? "" : "," + extra) + "}";
    return json(text.c_str());
}

Instant secondsAfterEpoch(double seconds)
{
    return Instant(std::chrono::duration<double>(seconds));
}

TEST(ActivityItemTest, NestedActivityMemberWithEveryOptionalAbsent)
{
    const JSONValue payload = JSONValue::object({{u"activity", entry()}});
    const auto item = Item::fromPayload(payload);
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (Item{.id = u"e1"_s,
                           .kind = Item::Kind::ToolCall,
                           .status = Item::Status::Running,
                           .title = u"Запуск"_s,
                           .createdAt = secondsAfterEpoch(1.5)}));

    const JSONValue noStatus = JSONValue::object({{u"activity", entry({}, {})}});
    EXPECT_EQ(Item::fromPayload(noStatus), std::nullopt);
}

TEST(ActivityItemTest, TopLevelEntryWinsOverItsActivityMember)
{
    const JSONValue nested = entry(R"("id":"inner")");
    const std::string text = R"("activity":)" + nested.encode().toStdString();
    EXPECT_EQ(Item::fromPayload(entry(text))->id, u"e1"_s);
}

TEST(ActivityItemTest, RequiredMembersRejectTheEntry)
{
    const char *const rejected[] = {
        R"({"type":"Activity","schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"type":"activity","schemaVersion":2,"kind":"tool_call","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"type":"activity","schemaVersion":"1","kind":"tool_call","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"type":"activity","kind":"tool_call","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"type":"activity","schemaVersion":1,"kind":"Tool_call","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_calls","status":"done","id":"e","title":"t","createdAt":1})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"done","id":" ","title":"t","createdAt":1})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"  ","createdAt":1})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"t","createdAt":0})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"t","createdAt":-1})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"t","createdAt":"1500"})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"done","id":"e","title":"t"})",
        R"({"type":"activity","schemaVersion":1,"kind":"tool_call","status":"Done","id":"e","title":"t","createdAt":1})",
    };
    for (const char *text : rejected) {
        EXPECT_EQ(Item::fromJSON(json(text)), std::nullopt) << text;
    }

    const auto accepted = Item::fromJSON(json(
        R"({"type":"activity","schemaVersion":1.0,"kind":"tool_call","status":"done","id":"e",)"
        R"("title":" t ","createdAt":1,"updatedAt":0})"));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->title, u" t "_s);
    EXPECT_EQ(accepted->updatedAt, std::nullopt);
}

TEST(ActivityItemTest, ChainStageGivesTheStatusWhenNoneIsSent)
{
    const std::string stage =
        R"({"index":2,"total":3,"name":"  Поиск  ","kind":"skill","status":"done_without_skill",)"
        R"("id":"sk1","step":"шаг"})";
    const auto item =
        Item::fromJSON(entry(R"("code":"skill_chain_stage","chain_stage":)" + stage, {}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->status, Item::Status::Done);
    EXPECT_EQ(item->chainStage,
              (Item::ChainStage{.index = 2,
                                .total = 3,
                                .name = u"Поиск"_s,
                                .kind = Item::ChainStage::Kind::Skill,
                                .id = u"sk1"_s,
                                .status = Item::ChainStage::Status::DoneWithoutSkill,
                                .step = u"шаг"_s}));

    // A valid status of the entry wins over the stage's.
    const auto ownStatus = Item::fromJSON(
        entry(R"("code":"skill_chain_stage","chain_stage":)" + stage, R"("status":"waiting",)"));
    EXPECT_EQ(ownStatus->status, Item::Status::Waiting);
}

TEST(ActivityItemTest, ChainStageEdgeCases)
{
    struct Case
    {
        const char *name;
        std::string members;
        bool accepted;
        bool hasStage;
    };
    const std::string good =
        R"({"index":1,"total":1,"name":"n","kind":"plugin","status":"skipped"})";
    const std::string totalBelowIndex =
        R"({"index":2,"total":1,"name":"n","kind":"skill","status":"done"})";
    const Case cases[] = {
        {"total below index", R"("code":"skill_chain_stage","chain_stage":)" + totalBelowIndex,
         false, false},
        {"camelCase key without code", R"("chainStage":)" + good, false, false},
        {"camelCase key with code", R"("code":"skill_chain_stage","chainStage":)" + good, true,
         true},
        {"broken snake_case key is not mended by camelCase",
         R"("code":"skill_chain_stage","chain_stage":)" + totalBelowIndex + R"(,"chainStage":)" +
             good,
         false, false},
        {"other code", R"("code":"other","chain_stage":)" + good, false, false},
        {"index zero",
         R"("code":"skill_chain_stage","chain_stage":{"index":0,"total":1,"name":"n","kind":"skill","status":"done"})",
         false, false},
        {"blank name",
         R"("code":"skill_chain_stage","chain_stage":{"index":1,"total":1,"name":" ","kind":"skill","status":"done"})",
         false, false},
        {"unknown stage status",
         R"("code":"skill_chain_stage","chain_stage":{"index":1,"total":1,"name":"n","kind":"skill","status":"Done"})",
         false, false},
    };
    for (const Case &c : cases) {
        const auto item = Item::fromJSON(entry(c.members, {}));
        EXPECT_EQ(item.has_value(), c.accepted) << c.name;
        if (item) {
            EXPECT_EQ(item->chainStage.has_value(), c.hasStage) << c.name;
        }
    }
}

TEST(ActivityItemTest, ErrorStatusNeedsAFailureOrAStage)
{
    const std::string error = R"("status":"error",)";
    EXPECT_EQ(Item::fromJSON(entry({}, error)), std::nullopt);
    EXPECT_EQ(Item::fromJSON(entry(R"("error":{"code":"other"})", error)), std::nullopt);

    const auto incomplete = Item::fromJSON(entry(R"("error":{"code":"agent_incomplete"})", error));
    ASSERT_TRUE(incomplete);
    EXPECT_EQ(incomplete->error, (Item::Failure{u"Запуск"_s, u"agent_incomplete"_s, std::nullopt}));

    const auto stage = Item::fromJSON(entry(
        R"("code":"skill_chain_stage","chain_stage":{"index":1,"total":1,"name":"n","kind":"skill","status":"error"})",
        {}));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->status, Item::Status::Error);
    EXPECT_EQ(stage->error, std::nullopt);
}

TEST(ActivityItemTest, FailureReadsMessageCodeAndRetryable)
{
    struct Case
    {
        const char *error;
        std::optional<Item::Failure> failure;
    };
    const Case cases[] = {
        {R"({"message":"Сбой","retryable":1})",
         Item::Failure{u"Сбой"_s, std::nullopt, std::nullopt}},
        {R"({"message":"Сбой","code":"E1","retryable":false})",
         Item::Failure{u"Сбой"_s, u"E1"_s, false}},
        {R"({"code":"other"})", std::nullopt},
        {R"({"message":"  "})", std::nullopt},
        {R"("Сбой")", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto item = Item::fromJSON(entry(std::string(R"("error":)") + c.error));
        ASSERT_TRUE(item) << c.error;
        EXPECT_EQ(item->error, c.failure) << c.error;
    }
}

TEST(ActivityItemTest, ActionsKeepKnownOnesOnceInOrder)
{
    const auto item = Item::fromJSON(
        entry(R"("actions":["retry","retry","enable_and_retry",5,"RETRY","cancel"])"));
    EXPECT_EQ(item->actions, (std::vector{Item::Action::Retry, Item::Action::EnableAndRetry,
                                          Item::Action::Cancel}));
    EXPECT_TRUE(Item::fromJSON(entry(R"("actions":"retry")"))->actions.empty());
}

TEST(ActivityItemTest, OptionalPartsNeverCostTheEntry)
{
    const auto full = Item::fromJSON(entry(
        R"("description":"d","runId":"r","messageId":"m","agentId":"a","parentId":"p",)"
        R"("actor":{"type":"agent","id":"a1","name":"  "},"tool":{"name":"bash","runId":"r1"},)"
        R"("integration":{"type":"mcp","name":"Почта","id":"i1"},)"
        R"("target":{"type":"url","value":"https://example.org"},)"
        R"("counts":{"filesRead":0,"agentsDone":-1},"updatedAt":2500.5)"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->description, u"d"_s);
    EXPECT_EQ(full->runID, u"r"_s);
    EXPECT_EQ(full->parentID, u"p"_s);
    EXPECT_EQ(full->actor, (Item::Actor{Item::Actor::Kind::Agent, u"a1"_s, std::nullopt}));
    EXPECT_EQ(full->tool, (Item::Tool{u"bash"_s, std::nullopt, u"r1"_s}));
    EXPECT_EQ(full->integration,
              (Item::Integration{u"i1"_s, u"Почта"_s, Item::Integration::Kind::MCP}));
    EXPECT_EQ(full->target,
              (Item::Target{.kind = Item::Target::Kind::URL, .value = u"https://example.org"_s}));
    EXPECT_EQ(full->counts, (Item::Counts{.filesRead = 0, .agentsDone = -1}));
    EXPECT_EQ(full->updatedAt, secondsAfterEpoch(2500.5 / 1000.0));

    const auto broken = Item::fromJSON(entry(
        R"("actor":{"kind":"agent"},"tool":{"name":" "},"integration":{"type":"MCP","name":"x"},)"
        R"("target":{"type":"website"},"counts":{"filesRead":1.5},"updatedAt":"soon")"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(*broken, *Item::fromJSON(entry()));
    EXPECT_EQ(Item::fromJSON(entry(R"("counts":{})"))->counts, std::nullopt);
    EXPECT_EQ(Item::fromJSON(entry(R"("target":{"type":"unknown"})"))->target,
              (Item::Target{.kind = Item::Target::Kind::Unknown}));
}

TEST(ActivityItemTest, UpsertReplacesInPlaceOrAppends)
{
    const auto item = [](const char *id, const char *title) {
        return Item{.id = QString::fromUtf8(id),
                    .title = QString::fromUtf8(title),
                    .createdAt = secondsAfterEpoch(1)};
    };
    std::vector<Item> feed;
    upsertActivity(feed, item("a", "1"));
    EXPECT_EQ(feed, (std::vector{item("a", "1")}));

    feed = {item("a", "1"), item("b", "1"), item("c", "1")};
    upsertActivity(feed, item("b", "2"));
    EXPECT_EQ(feed, (std::vector{item("a", "1"), item("b", "2"), item("c", "1")}));

    upsertActivity(feed, item("B", "3"));
    EXPECT_EQ(feed, (std::vector{item("a", "1"), item("b", "2"), item("c", "1"), item("B", "3")}));

    const std::vector<Item> before = feed;
    upsertActivity(feed, item("c", "1"));
    EXPECT_EQ(feed, before);

    // The newest report wins, with nothing of the old one carried over.
    Item described = item("a", "1");
    described.description = u"d"_s;
    feed = {described};
    upsertActivity(feed, item("a", "1"));
    EXPECT_EQ(feed[0].description, std::nullopt);
}

TEST(ActivityItemTest, EqualityCoversUpdatedAt)
{
    const Item plain = *Item::fromJSON(entry());
    Item updated = plain;
    updated.updatedAt = secondsAfterEpoch(2);
    EXPECT_NE(plain, updated);
}

TEST(ActivityItemTest, WireValuesConvertExactly)
{
    EXPECT_EQ(fromWire<Item::Kind>(u"integration_used"), Item::Kind::IntegrationUsed);
    EXPECT_EQ(fromWire<Item::Kind>(u"Integration_used"), std::nullopt);
    EXPECT_EQ(allCases<Item::Kind>().size(), 20u);
    EXPECT_EQ(allCases<Item::Kind>().back(), Item::Kind::MediaCreated);
    const auto roundTrips = [](auto cases) {
        for (auto value : cases) {
            EXPECT_EQ(fromWire<decltype(value)>(toWire(value)), value);
        }
    };
    roundTrips(allCases<Item::Kind>());
    roundTrips(allCases<Item::Status>());
    roundTrips(allCases<Item::Action>());
    roundTrips(allCases<Item::Actor::Kind>());
    roundTrips(allCases<Item::Integration::Kind>());
    roundTrips(allCases<Item::Target::Kind>());
    roundTrips(allCases<Item::ChainStage::Kind>());
    roundTrips(allCases<Item::ChainStage::Status>());
    EXPECT_EQ(toWire(Item::Integration::Kind::OpenrouterPlugin), u"openrouter_plugin"_s);
    EXPECT_EQ(toWire(Item::ChainStage::Status::DoneWithoutSkill), u"done_without_skill"_s);
}

} // namespace
} // namespace velmorix::chat
