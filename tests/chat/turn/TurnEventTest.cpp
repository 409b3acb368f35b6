#include "chat/turn/TurnFrame.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Events = std::vector<TurnEvent>;

TurnEvent finished(TurnEnd::Value end)
{
    return {TurnEvent::Finished{TurnEnd{std::move(end)}}};
}

const TurnEvent completed = finished(TurnEnd::Completed{});

TurnEvent unknown(std::optional<QString> type, JSONValue payload)
{
    return {TurnEvent::Unknown{std::move(type), std::move(payload)}};
}

TurnEvent unknownText(const QString &data)
{
    return unknown(std::nullopt, JSONValue(data));
}

TurnEvent unknownObject(std::optional<QString> type, const QString &data)
{
    return unknown(std::move(type), JSONValue::parseText(data));
}

TurnEvent text(const QString &value)
{
    return {TurnEvent::Text{value}};
}

template <typename Payload>
TurnEvent event(Payload payload)
{
    return {std::move(payload)};
}

const QString activityObject =
    uR"({"type":"activity","schemaVersion":1,"kind":"file_read","status":"done","id":"e1",)"
    uR"("title":"Прочитан файл","createdAt":1000})"_s;

ActivityItem activityItem()
{
    return *ActivityItem::fromJSON(JSONValue::parseText(activityObject));
}

struct CorpusCase
{
    const char *name;
    QString data;
    Events expected;
};

// Every kind of data the stream can carry, and what it must become.
const std::vector<CorpusCase> &corpus()
{
    static const std::vector<CorpusCase> cases{
        // Markers, blank data and data that is no JSON object.
        {"blank", u"  \n\t \r\n"_s, {}},
        {"empty", u""_s, {}},
        {"end marker padded", u" [DONE] \n"_s, {completed}},
        {"end marker in lower case", u"[done]"_s, {unknownText(u"[done]"_s)}},
        {"number", u"42"_s, {unknownText(u"42"_s)}},
        {"array keeps the untrimmed text", u" [1,2] \n"_s, {unknownText(u" [1,2] \n"_s)}},
        {"json null", u"null"_s, {unknownText(u"null"_s)}},
        {"json string", u"\"[DONE]\""_s, {unknownText(u"\"[DONE]\""_s)}},
        {"not json", u"data: {\"a\""_s, {unknownText(u"data: {\"a\""_s)}},
        {"truncated object",
         uR"({"type":"start","messageId":"m)"_s,
         {unknownText(uR"({"type":"start","messageId":"m)"_s)}},
        {"trailing garbage", uR"({"done":true} x)"_s, {unknownText(uR"({"done":true} x)"_s)}},

        // End objects.
        {"done only", uR"({"done":true})"_s, {completed}},
        {"done as text is no end",
         uR"({"done":"true"})"_s,
         {unknownObject(std::nullopt, uR"({"done":"true"})"_s)}},
        {"message stop", uR"({"type":"message_stop"})"_s, {completed}},
        {"cancelled end",
         uR"({"type":"cancelled","done":true})"_s,
         {finished(TurnEnd::Cancelled{})}},
        {"cancelled without done",
         uR"({"type":"cancelled"})"_s,
         {unknownObject(u"cancelled"_s, uR"({"type":"cancelled"})"_s)}},
        {"duplicate wins over accepted",
         uR"({"done":true,"duplicate":true,"accepted":true})"_s,
         {finished(TurnEnd::Duplicate{})}},
        {"accepted with a blank message id",
         uR"({"done":true,"accepted":true,"runId":"r1","messageId":"  "})"_s,
         {finished(TurnEnd::Accepted{u"r1"_s, std::nullopt})}},
        {"accepted is read camelCase only",
         uR"({"done":true,"accepted":true,"run_id":"r1","message_id":"m1"})"_s,
         {finished(TurnEnd::Accepted{})}},
        {"awaiting confirmation null",
         uR"({"type":"message_stop","awaiting_confirmation":null})"_s,
         {finished(TurnEnd::AwaitingConfirmation{JSONValue()})}},
        {"awaiting confirmation wins over duplicate",
         uR"({"done":true,"duplicate":true,"awaiting_confirmation":{"workflow":"w"}})"_s,
         {finished(TurnEnd::AwaitingConfirmation{json(R"({"workflow":"w"})")})}},
        {"awaiting confirmation needs an end",
         uR"({"awaiting_confirmation":1})"_s,
         {unknownObject(std::nullopt, uR"({"awaiting_confirmation":1})"_s)}},
        {"unknown type that ends", uR"({"type":"ping","done":true})"_s, {completed}},
        {"start that ends",
         uR"({"type":"start","messageId":"m1","done":true})"_s,
         {event(TurnEvent::Started{u"m1"_s}), completed}},

        // File stop notices come first of all, and keep the end they ride on.
        {"file stop notices that end",
         uR"({"type":"file_stop_notices","done":true})"_s,
         {event(TurnEvent::FileStopNotices{}), completed}},
        {"file stop notices",
         uR"({"type":"file_stop_notices","message_id":"m1",)"
         uR"("file_stop_notices":[{"path":"a"},2],"messageId":"x"})"_s,
         {event(TurnEvent::FileStopNotices{u"m1"_s, {json(R"({"path":"a"})"), JSONValue(2)}})}},
        {"file stop notices beat an activity and keep a waiting end",
         uR"({"type":"file_stop_notices","file_stop_notices":"x","message_stop":1,"done":true,)"
         uR"("awaiting_confirmation":false,"activity":)"_s +
             activityObject + u"}"_s,
         {event(TurnEvent::FileStopNotices{}),
          finished(TurnEnd::AwaitingConfirmation{JSONValue(false)})}},

        // Activity entries, top level or nested, win over the object's own kind.
        {"activity", activityObject, {event(activityItem())}},
        {"activity nested in a step",
         uR"({"type":"step","id":"s1","activity":)"_s + activityObject + u"}"_s,
         {event(activityItem())}},
        {"activity that ends keeps the end",
         uR"({"done":true,"accepted":true,"runId":"r","activity":)"_s + activityObject + u"}"_s,
         {event(activityItem()), finished(TurnEnd::Accepted{u"r"_s, std::nullopt})}},
        {"waiting end wins over an activity",
         uR"({"done":true,"awaiting_confirmation":{},"activity":)"_s + activityObject + u"}"_s,
         {finished(TurnEnd::AwaitingConfirmation{json("{}")})}},
        {"activity of another schema is read as its object",
         uR"({"type":"activity","schemaVersion":2,"kind":"file_read","status":"done","id":"e",)"
         uR"("title":"t","createdAt":1})"_s,
         {unknownObject(u"activity"_s,
                        uR"({"type":"activity","schemaVersion":2,"kind":"file_read",)"
                        uR"("status":"done","id":"e","title":"t","createdAt":1})"_s)}},

        // Untyped chat-completion chunks.
        {"chunk with finish reason",
         uR"({"choices":[{"delta":{"content":"Hi"},"finish_reason":"stop"}]})"_s,
         {text(u"Hi"_s), completed}},
        {"chunk with a blank finish reason",
         uR"({"choices":[{"delta":{"content":" "},"finish_reason":" "}]})"_s,
         {text(u" "_s)}},
        {"chunk with nothing yet", uR"({"choices":[{"delta":{}}]})"_s, {}},
        {"chunk with empty text", uR"({"choices":[{"delta":{"content":""}}]})"_s, {}},
        {"finish reason alone", uR"({"choices":[{"finish_reason":"length"}]})"_s, {completed}},
        {"empty choices",
         uR"({"choices":[]})"_s,
         {unknownObject(std::nullopt, uR"({"choices":[]})"_s)}},
        {"empty object", u"{}"_s, {unknownObject(std::nullopt, u"{}"_s)}},
        {"content parts",
         uR"({"choices":[{"delta":{"content":[{"text":"a"},"b",{"x":1},7]}}]})"_s,
         {text(u"ab"_s)}},
        {"only the first choice counts",
         uR"({"choices":[{"delta":{}},{"delta":{"content":"x"},"finish_reason":"stop"}]})"_s,
         {}},
        {"numeric type makes a chunk",
         uR"({"type":5,"choices":[{"delta":{"content":"x"}}]})"_s,
         {text(u"x"_s)}},
        {"chunk that ends",
         uR"({"done":true,"choices":[{"delta":{"content":"x"}}]})"_s,
         {text(u"x"_s), completed}},
        {"typed objects carry no chunk text",
         uR"({"type":"ping","choices":[{"delta":{"content":"x"},"finish_reason":"stop"}]})"_s,
         {unknownObject(u"ping"_s, uR"({"type":"ping","choices":[{"delta":{"content":"x"},)"
                                   uR"("finish_reason":"stop"}]})"_s)}},

        // Typed objects.
        {"model selection not auto",
         uR"({"type":"model_selection","mode":"manual","model":"m"})"_s,
         {unknownObject(u"model_selection"_s,
                        uR"({"type":"model_selection","mode":"manual","model":"m"})"_s)}},
        {"model selection auto",
         uR"({"type":"model_selection","mode":"auto","model":"  gpt \n"})"_s,
         {event(TurnEvent::ModelSelected{u"gpt"_s})}},
        {"model selection blank",
         uR"({"type":"model_selection","mode":"auto","model":" "})"_s,
         {unknownObject(u"model_selection"_s,
                        uR"({"type":"model_selection","mode":"auto","model":" "})"_s)}},
        {"start", uR"({"type":"start","messageId":"m1"})"_s, {event(TurnEvent::Started{u"m1"_s})}},
        {"start snake case",
         uR"({"type":"start","message_id":"m1"})"_s,
         {unknownObject(u"start"_s, uR"({"type":"start","message_id":"m1"})"_s)}},
        {"step",
         uR"({"type":"step","id":"plan","status":"done"})"_s,
         {event(TurnStep{.id = u"plan"_s, .status = TurnStep::Status::Done})}},
        {"step without id",
         uR"({"type":"step"})"_s,
         {unknownObject(u"step"_s, uR"({"type":"step"})"_s)}},
        {"agents alone", uR"({"type":"agents"})"_s, {event(TurnEvent::Agents{})}},
        {"agents",
         uR"({"type":"agents","queueTotal":2.5,"agents":[{"id":"a"},{"name":"x"}]})"_s,
         {event(TurnEvent::Agents{{AgentUpdate{.id = u"a"_s}}, std::nullopt})}},
        {"agents with queue",
         uR"({"type":"agents","queueTotal":3,"agents":"x"})"_s,
         {event(TurnEvent::Agents{{}, 3})}},
        {"agent",
         uR"({"type":"agent","id":"a","status":"running"})"_s,
         {event(AgentUpdate{.id = u"a"_s, .status = AgentCard::Status::Running})}},
        {"agent without id",
         uR"({"type":"agent","name":"x"})"_s,
         {unknownObject(u"agent"_s, uR"({"type":"agent","name":"x"})"_s)}},
        {"agent token empty",
         uR"({"type":"agent_token","id":"a","content":""})"_s,
         {event(TurnEvent::AgentToken{u"a"_s, u""_s})}},
        {"agent token without content",
         uR"({"type":"agent_token","id":"a"})"_s,
         {unknownObject(u"agent_token"_s, uR"({"type":"agent_token","id":"a"})"_s)}},
        {"agent result",
         uR"({"type":"agent_result","id":"a","content":" Итог "})"_s,
         {event(TurnEvent::AgentResult{u"a"_s, u" Итог "_s})}},
        {"run event",
         uR"({"type":"run_event","event":{"type":"tool.start","n":1}})"_s,
         {event(RunEvent{u"tool.start"_s, json(R"({"type":"tool.start","n":1})")})}},
        {"run event without type",
         uR"({"type":"run_event","event":{"type":" "}})"_s,
         {unknownObject(u"run_event"_s, uR"({"type":"run_event","event":{"type":" "}})"_s)}},
        {"question",
         uR"({"type":"plan_approval","interrupt_id":"i1"})"_s,
         {event(AgentQuestion{.kind = AgentQuestion::Kind::PlanApproval, .interruptID = u"i1"_s})}},
        {"question without interrupt",
         uR"({"type":"clarification"})"_s,
         {unknownObject(u"clarification"_s, uR"({"type":"clarification"})"_s)}},
        {"media pause",
         uR"({"type":"media_model_select","interrupt_id":"m1"})"_s,
         {event(
             MediaPause{.kind = MediaPause::Kind::ModelSelect,
                        .interruptID = u"m1"_s,
                        .payload = json(R"({"type":"media_model_select","interrupt_id":"m1"})")})}},
        {"artifact null",
         uR"({"type":"artifact-ready","artifact":null})"_s,
         {event(TurnEvent::ArtifactReady{JSONValue()})}},
        {"artifact missing",
         uR"({"type":"artifact-ready"})"_s,
         {unknownObject(u"artifact-ready"_s, uR"({"type":"artifact-ready"})"_s)}},
        {"artifact with underscore",
         uR"({"type":"artifact_ready","artifact":1})"_s,
         {unknownObject(u"artifact_ready"_s, uR"({"type":"artifact_ready","artifact":1})"_s)}},
        {"error fallback",
         uR"({"type":"error","message":"  ","recoverable":"yes"})"_s,
         {event(TurnEvent::Failure{u"Не удалось получить ответ."_s, false})}},
        {"error",
         uR"({"type":"error","message":"Лимит","recoverable":true,"done":true})"_s,
         {event(TurnEvent::Failure{u"Лимит"_s, true}), completed}},
        {"unknown type",
         uR"({"type":"ping"})"_s,
         {unknownObject(u"ping"_s, uR"({"type":"ping"})"_s)}},
    };
    return cases;
}

TEST(TurnEventTest, CorpusFromDataToEvents)
{
    for (const CorpusCase &c : corpus()) {
        EXPECT_EQ(TurnEvent::eventsFromData(c.data), c.expected) << c.name;
    }
}

TEST(TurnEventTest, DeltaTextReadsOnlyTheFirstChoice)
{
    EXPECT_EQ(TurnEvent::deltaText(json(R"({"choices":[{"delta":{"content":"a"}}]})")), u"a"_s);
    EXPECT_EQ(TurnEvent::deltaText(json(R"({"choices":[{"delta":{"content":5}}]})")), std::nullopt);
    EXPECT_EQ(TurnEvent::deltaText(json(R"({"choices":{"delta":{"content":"a"}}})")), std::nullopt);
    EXPECT_EQ(TurnEvent::deltaText(json(R"({"choices":[{"delta":{"content":[{"text":5}]}}]})")),
              std::nullopt);
}

TEST(TurnFrameTest, EveryEventOfOneDataCarriesItsID)
{
    const auto frames = TurnFrame::frames(
        u"41"_s, uR"({"choices":[{"delta":{"content":"Hi"},"finish_reason":"stop"}]})"_s);
    EXPECT_EQ(frames,
              (std::vector{TurnFrame{u"41"_s, text(u"Hi"_s)}, TurnFrame{u"41"_s, completed}}));
    EXPECT_TRUE(TurnFrame::frames(u"42"_s, u" \n"_s).empty());
    EXPECT_EQ(TurnFrame::frames(std::nullopt, u"[DONE]"_s),
              (std::vector{TurnFrame{std::nullopt, completed}}));
}

TEST(TurnFrameTest, TruncatedDataNeverThrows)
{
    // Every prefix of real data: a stream cut anywhere still decodes to something or nothing.
    for (const CorpusCase &c : corpus()) {
        for (qsizetype length = 0; length <= c.data.size(); ++length) {
            EXPECT_NO_THROW(TurnFrame::frames(u"1"_s, QStringView(c.data).left(length))) << c.name;
        }
    }
}

} // namespace
} // namespace velmorix::chat
