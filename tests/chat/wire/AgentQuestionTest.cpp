#include "chat/wire/AgentQuestion.h"

#include "chat/wire/MediaPause.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Kind = AgentQuestion::Kind;

std::optional<AgentQuestion> question(const char *text)
{
    return AgentQuestion::fromJSON(json(text));
}

TEST(AgentQuestionTest, InterruptFormReadsTheKindFromKind)
{
    const auto plan =
        question(R"({"type":"interrupt","kind":"plan_approval","interrupt_id":"i1"})");
    ASSERT_TRUE(plan);
    EXPECT_EQ(*plan, (AgentQuestion{.kind = Kind::PlanApproval, .interruptID = u"i1"_s}));
    EXPECT_TRUE(plan->allowsFreeText);
    EXPECT_TRUE(plan->prompt.isEmpty());
}

TEST(AgentQuestionTest, RefusesWithoutAKnownKindOrInterruptID)
{
    for (const char *text : {
             R"({"type":"interrupt","interrupt_id":"i1"})",
             R"({"type":"Clarification","interrupt_id":"i1"})",
             R"({"type":"clarification"})",
             R"({"type":"clarification","interrupt_id":"  "})",
             R"({"type":"clarification","interrupt_id":7})",
             R"({"kind":"clarification","interrupt_id":"i1"})",
             R"({"type":"clarification","interruptId":"i1"})",
             R"("clarification")",
         })
        EXPECT_EQ(question(text), std::nullopt) << text;
}

TEST(AgentQuestionTest, OptionsAreTrimmedDistinctAndNonEmpty)
{
    const auto q = question(
        R"({"type":"clarification","interrupt_id":"i","options":[" Да ","Да","",3,"Нет","  "]})");
    EXPECT_EQ(q->options, (QStringList{u"Да"_s, u"Нет"_s}));
}

TEST(AgentQuestionTest, OptionDetailsMatchOptionsOnceRecommendedFirst)
{
    const auto q = question(R"({"type":"clarification","interrupt_id":"i","options":["a","b","c"],
        "option_details":[
            {"value":"a","title":" ","kind":"skills","description":" d ","scope":"chat"},
            {"value":"zz","title":"stray"},
            {"value":" b ","title":"Б","kind":"none","scope":"chat","recommended":true},
            {"value":"a","title":"second a"},
            {"value":"c","kind":"skill","scope":"chat","recommended":"yes","reason":" r "},
            {"title":"no value"}
        ]})");
    using Detail = AgentQuestion::OptionDetail;
    EXPECT_EQ(q->optionDetails,
              (std::vector<Detail>{
                  Detail{.value = u"b"_s,
                         .title = u"Б"_s,
                         .kind = u"none"_s,
                         .isRecommended = true,
                         .scope = u"chat"_s},
                  Detail{.value = u"a"_s, .title = u"a"_s, .description = u"d"_s},
                  Detail{.value = u"c"_s, .title = u"c"_s, .kind = u"skill"_s, .reason = u"r"_s},
              }));
}

TEST(AgentQuestionTest, AutomaticAnswerMustBeAnOptionWithPositiveSeconds)
{
    struct Case
    {
        const char *members;
        std::optional<QString> answer;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {R"("auto_answer":"a","auto_answer_seconds":10)", u"a"_s, 10},
        {R"("auto_answer":"a","auto_answer_seconds":0)", u"a"_s, std::nullopt},
        {R"("auto_answer":"a","auto_answer_seconds":-3)", u"a"_s, std::nullopt},
        {R"("auto_answer":"a","auto_answer_seconds":2.5)", u"a"_s, std::nullopt},
        {R"("auto_answer":"a")", u"a"_s, std::nullopt},
        {R"("auto_answer":" a ","auto_answer_seconds":10)", std::nullopt, std::nullopt},
        {R"("auto_answer":"x","auto_answer_seconds":10)", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::string text = std::string(R"({"type":"clarification","interrupt_id":"i",)") +
                                 R"("options":["a","b"],)" + c.members + "}";
        const auto q = question(text.c_str());
        EXPECT_EQ(q->autoAnswer, c.answer) << c.members;
        EXPECT_EQ(q->autoAnswerSeconds, c.seconds) << c.members;
    }
}

TEST(AgentQuestionTest, FreeTextIsAlwaysAllowedWithoutOptions)
{
    struct Case
    {
        const char *members;
        bool allowed;
    };
    const Case cases[] = {
        {R"("allow_free_text":false)", true},
        {R"("options":["a"],"allow_free_text":false)", false},
        {R"("options":["a"],"allow_free_text":"false")", true},
        {R"("options":["a"])", true},
    };
    for (const Case &c : cases) {
        const std::string text =
            std::string(R"({"type":"clarification","interrupt_id":"i",)") + c.members + "}";
        EXPECT_EQ(question(text.c_str())->allowsFreeText, c.allowed) << c.members;
    }
}

TEST(AgentQuestionTest, ReadsPromptStatusTurnAndCards)
{
    const auto q = question(R"({"type":"clarification_request","interrupt_id":"i","turn_id":"t",
        "question":"  ","prompt":"Какой файл?","status":"awaiting","skill_card":"text",
        "risk_card":{"level":"high"},"risk_cards":[{"a":1},5,{"b":2}],"chain_failure":null})");
    EXPECT_EQ(q->kind, Kind::ClarificationRequest);
    EXPECT_EQ(q->turnID, u"t"_s);
    EXPECT_EQ(q->prompt, u"Какой файл?"_s);
    EXPECT_EQ(q->status, u"awaiting"_s);
    EXPECT_EQ(q->skillCard, JSONValue());
    EXPECT_EQ(q->riskCard, json(R"({"level":"high"})"));
    EXPECT_EQ(q->riskCards, (std::vector{json(R"({"a":1})"), json(R"({"b":2})")}));
    EXPECT_EQ(q->chainFailure, JSONValue());

    const auto bare = question(R"({"type":"clarification","interrupt_id":"i","question":" q "})");
    EXPECT_EQ(bare->prompt, u" q "_s);
    EXPECT_EQ(bare->skillCard, std::nullopt);
    EXPECT_EQ(bare->riskCard, std::nullopt);
    EXPECT_TRUE(bare->riskCards.empty());
}

TEST(MediaPauseTest, ReadsTheTypedFormOnly)
{
    const JSONValue object = json(R"({"type":"media_input_request","interrupt_id":"m1",
        "turn_id":" ","prompt":"Загрузите фото","models":["a"]})");
    EXPECT_EQ(MediaPause::fromJSON(object), (MediaPause{.kind = MediaPause::Kind::InputRequest,
                                                        .interruptID = u"m1"_s,
                                                        .prompt = u"Загрузите фото"_s,
                                                        .payload = object}));
    for (const char *text : {
             R"({"type":"interrupt","kind":"media_model_select","interrupt_id":"m1"})",
             R"({"type":"media_model_select"})",
             R"({"type":"media_model_select","interrupt_id":""})",
             R"({"type":"Media_model_select","interrupt_id":"m1"})",
             R"([1])",
         })
        EXPECT_EQ(MediaPause::fromJSON(json(text)), std::nullopt) << text;
    EXPECT_EQ(
        MediaPause::fromJSON(json(R"({"type":"media_model_select","interrupt_id":"m"})"))->kind,
        MediaPause::Kind::ModelSelect);
}

} // namespace
} // namespace velmorix::chat
