#include "chat/turn/ChatMessage.h"

#include "chat/content/MessageContent.h"
#include "chat/wire/StoredMessage.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using State = ChatMessage::State;
using CardStatus = AgentCard::Status;
using ToolStatus = ToolAction::Status;

QString dataBlock(const char *name, const char *json)
{
    return u"<"_s + QLatin1StringView(name) + u">"_s +
           QString::fromLatin1(QByteArray(json).toBase64()) + u"</"_s + QLatin1StringView(name) +
           u">"_s;
}

// A running card with a running tool, a card waiting for a clarification with a pending tool and
// a finished card with a finished tool.
const char *const threeAgents =
    R"([{"id":"run","name":"Поиск","status":"running","currentAction":"ищет",)"
    R"("tools":[{"name":"web_search","status":"running"}]},)"
    R"({"id":"ask","name":"Уточнение","status":"awaiting_clarification",)"
    R"("tools":[{"name":"read_file","status":"pending"}]},)"
    R"({"id":"done","name":"Итог","status":"done","tools":[{"name":"bash","status":"done"}]}])";

const char *const awaitingPause =
    R"({"type":"interrupt","kind":"clarification_request","interrupt_id":"i1",)"
    R"("status":"awaiting","prompt":"Какой файл?","options":["a.txt","b.txt"]})";

const char *const resolvedPause =
    R"({"type":"interrupt","kind":"clarification_request","interrupt_id":"i1",)"
    R"("status":"resolved","prompt":"Какой файл?"})";

StoredMessage assistant(const QString &content, std::optional<QString> status)
{
    return StoredMessage{.id = u"m1"_s,
                         .role = StoredMessage::Role::Assistant,
                         .content = content,
                         .model = u"gpt"_s,
                         .isAutoModel = true,
                         .status = std::move(status),
                         .fileNotices = {json(R"({"file":"a.txt"})")}};
}

std::string describe(const State &state)
{
    static const char *const names[] = {"failed", "complete", "streaming", "awaitingAnswer",
                                        "cancelled"};
    return names[state.value.index()];
}

TEST(ChatMessageTest, StoredReplyStateAndItsOpenCards)
{
    struct Case
    {
        std::optional<QString> status;
        bool isNewestReply;
        bool isTurnLive;
        State state;
        // The statuses of the running card and of the waiting one, then of their tools.
        CardStatus running;
        CardStatus awaiting;
        ToolStatus runningTool;
        ToolStatus awaitingTool;
    };
    const State complete{State::Complete{}};
    const State cancelled{State::Cancelled{}};
    const State failed{State::Failed{}};
    const Case cases[] = {
        {std::nullopt, true, true, complete, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u"in_progress"_s, true, true, State{State::Streaming{}}, CardStatus::Running,
         CardStatus::AwaitingClarification, ToolStatus::Running, ToolStatus::Pending},
        // A reply that is no longer running, or not the newest, did not finish.
        {u"in_progress"_s, true, false, cancelled, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u"in_progress"_s, false, true, cancelled, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u"awaiting_clarification"_s, true, false, State{State::AwaitingAnswer{}},
         CardStatus::Cancelled, CardStatus::AwaitingClarification, ToolStatus::Cancelled,
         ToolStatus::Pending},
        {u"awaiting_clarification"_s, false, true, cancelled, CardStatus::Cancelled,
         CardStatus::Cancelled, ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u"complete"_s, false, false, complete, CardStatus::Done, CardStatus::Done,
         ToolStatus::Done, ToolStatus::Done},
        {u"failed"_s, true, true, failed, CardStatus::Error, CardStatus::Error, ToolStatus::Error,
         ToolStatus::Error},
        {u"interrupted"_s, false, false, failed, CardStatus::Error, CardStatus::Error,
         ToolStatus::Error, ToolStatus::Error},
        // Status words match exactly.
        {u"Complete"_s, true, true, cancelled, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u" in_progress"_s, true, true, cancelled, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u"running"_s, true, true, cancelled, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
        {u""_s, true, true, cancelled, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled},
    };
    const QString content = u"Ответ"_s + dataBlock("agents-data", threeAgents);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.value_or(u"<absent>"_s).toStdString() + " newest " +
                     std::to_string(c.isNewestReply) + " live " + std::to_string(c.isTurnLive));
        const ChatMessage message = ChatMessage::fromStored(
            assistant(content, c.status), u"local-1"_s, c.isNewestReply, c.isTurnLive);
        EXPECT_EQ(message.state, c.state) << describe(message.state);
        EXPECT_EQ(message.isStreaming(), c.state.is<State::Streaming>());
        ASSERT_EQ(message.agents.size(), 3u);
        EXPECT_EQ(message.agents[0].status, c.running);
        EXPECT_EQ(message.agents[1].status, c.awaiting);
        EXPECT_EQ(message.agents[2].status, CardStatus::Done);
        // A closed card no longer says what it is doing.
        EXPECT_EQ(message.agents[0].currentAction.has_value(), c.running == CardStatus::Running);
        // The actions are the cards' tools in card order, with the finished statuses.
        ASSERT_EQ(message.actions.size(), 3u);
        EXPECT_EQ(message.actions, allTools(message.agents));
        EXPECT_EQ(message.actions[0].status, c.runningTool);
        EXPECT_EQ(message.actions[1].status, c.awaitingTool);
        EXPECT_EQ(message.actions[2].status, ToolStatus::Done);
        EXPECT_TRUE(message.steps.empty());
        EXPECT_FALSE(message.question);
    }
}

TEST(ChatMessageTest, QuestionOnlyWhileTheNewestReplyWaitsOnAnOpenPause)
{
    struct Case
    {
        const char *pause;
        std::optional<QString> status;
        bool isNewestReply;
        State state;
        bool hasQuestion;
    };
    const State awaiting{State::AwaitingAnswer{}};
    const Case cases[] = {
        {awaitingPause, u"awaiting_clarification"_s, true, awaiting, true},
        // Already answered: the reply still waits, but there is nothing to ask.
        {resolvedPause, u"awaiting_clarification"_s, true, awaiting, false},
        {nullptr, u"awaiting_clarification"_s, true, awaiting, false},
        {awaitingPause, u"awaiting_clarification"_s, false, State{State::Cancelled{}}, false},
        {awaitingPause, u"complete"_s, true, State{State::Complete{}}, false},
        {awaitingPause, u"in_progress"_s, true, State{State::Streaming{}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pause ? c.pause : "no pause") + " " + c.status->toStdString());
        const QString content =
            u"Нужно уточнить."_s + (c.pause ? dataBlock("interrupt-data", c.pause) : QString());
        const ChatMessage message = ChatMessage::fromStored(assistant(content, c.status),
                                                            u"local-1"_s, c.isNewestReply, true);
        const MessageContent parsed = MessageContent::parsing(content, false);
        EXPECT_EQ(message.state, c.state) << describe(message.state);
        // The marker itself is always carried.
        EXPECT_EQ(message.pause, parsed.pause);
        if (c.hasQuestion) {
            ASSERT_TRUE(message.question);
            EXPECT_EQ(message.question, AgentQuestion::fromJSON(json(c.pause)));
            EXPECT_EQ(message.question->options, (QStringList{u"a.txt"_s, u"b.txt"_s}));
        } else {
            EXPECT_EQ(message.question, std::nullopt);
        }
        EXPECT_EQ(message.mediaPause, std::nullopt);
    }
}

TEST(ChatMessageTest, StoredReplyCarriesItsParsedContentAndRecord)
{
    const QString content =
        u"<thinking>план</thinking>Вот картинка и файл [отчёт.pdf](/api/v1/files/f9/content)\n"
        "```image\n{\"file_id\": \"f1\"}\n```\n<attachment uid=\"u1\" name=\"a.png\" url=\"/a\" />"_s +
        dataBlock(
            "activity-data",
            R"([{"type":"activity","schemaVersion":1,"id":"act1","kind":"tool_call","status":"done","title":"Поиск",)"
            R"("createdAt":1000}])");
    const MessageContent parsed = MessageContent::parsing(content, false);
    // The fixture reaches every part the parser fills.
    ASSERT_FALSE(parsed.reasoning.empty());
    ASSERT_FALSE(parsed.files.empty());
    ASSERT_FALSE(parsed.media.empty());
    ASSERT_FALSE(parsed.attachments.empty());
    ASSERT_FALSE(parsed.activities.empty());

    const ChatMessage message =
        ChatMessage::fromStored(assistant(content, u"complete"_s), u"local-1"_s, true, false);
    EXPECT_EQ(message, (ChatMessage{.id = u"m1"_s,
                                    .role = ChatMessage::Role::Assistant,
                                    .text = parsed.text,
                                    .attachments = parsed.attachments,
                                    .files = parsed.files,
                                    .reasoning = parsed.reasoning,
                                    .activities = parsed.activities,
                                    .media = parsed.media,
                                    .fileNotices = {json(R"({"file":"a.txt"})")},
                                    .model = u"gpt"_s,
                                    .isAutoModel = true,
                                    .state = State{State::Complete{}}}));
}

TEST(ChatMessageTest, StoredUserMessageKeepsOnlyTextAndAttachments)
{
    const QString content = u"<thinking>не моё</thinking>Посмотри файл\n"
                            "<attachment uid=\"u1\" name=\"a.png\" url=\"/a\" file_id=\"f1\" />"_s +
                            dataBlock("agents-data", threeAgents) +
                            dataBlock("interrupt-data", awaitingPause);
    const MessageContent parsed = MessageContent::parsing(content, false);
    ASSERT_EQ(parsed.attachments.size(), 1u);

    for (const std::optional<QString> &status :
         {std::optional<QString>(), std::optional(u"failed"_s), std::optional(u"in_progress"_s),
          std::optional(u"awaiting_clarification"_s)}) {
        StoredMessage stored = assistant(content, status);
        stored.role = StoredMessage::Role::User;
        const ChatMessage message = ChatMessage::fromStored(stored, u"local-1"_s, true, true);
        EXPECT_EQ(message, (ChatMessage{.id = u"m1"_s,
                                        .role = ChatMessage::Role::User,
                                        .text = parsed.text,
                                        .attachments = parsed.attachments,
                                        .state = State{State::Complete{}}}))
            << status.value_or(u"<absent>"_s).toStdString();
    }
}

TEST(ChatMessageTest, IdentifierFallsBackOnlyWithoutAStoredOne)
{
    struct Case
    {
        std::optional<QString> id;
        QString expected;
    };
    const Case cases[] = {
        {u"m7"_s, u"m7"_s},
        {std::nullopt, u"local-abc"_s},
    };
    for (const Case &c : cases) {
        for (const StoredMessage::Role role :
             {StoredMessage::Role::User, StoredMessage::Role::Assistant}) {
            const StoredMessage stored{.id = c.id, .role = role, .content = u"x"_s};
            EXPECT_EQ(ChatMessage::fromStored(stored, u"local-abc"_s, false, false).id, c.expected);
        }
    }
}

TEST(ChatMessageTest, HistoryBodyShowsItsLatestVersion)
{
    const std::optional<StoredMessage> stored = StoredMessage::fromJSON(
        json(R"({"id":"m3","role":"assistant","content":"старый","status":"complete",)"
             R"("versions":[{"content":"первый","model":"m1"},)"
             R"({"content":"<thinking>ход</thinking>  новый ответ ","model":"m2",)"
             R"("modelMode":"auto","file_stop_notices":[{"path":"x"}]}]})"));
    ASSERT_TRUE(stored);
    const ChatMessage message = ChatMessage::fromStored(*stored, u"local-1"_s, true, false);
    EXPECT_EQ(message.id, u"m3"_s);
    EXPECT_EQ(message.text, u"новый ответ"_s);
    ASSERT_EQ(message.reasoning.size(), 1u);
    EXPECT_EQ(message.reasoning[0].text, u"ход"_s);
    EXPECT_EQ(message.model, u"m2"_s);
    EXPECT_TRUE(message.isAutoModel);
    EXPECT_EQ(message.fileNotices, std::vector<JSONValue>{json(R"({"path":"x"})")});
    EXPECT_EQ(message.state, State{State::Complete{}});
}

TEST(ChatMessageTest, EqualityCoversEveryField)
{
    const QString content = u"Ответ"_s + dataBlock("agents-data", threeAgents);
    const ChatMessage built =
        ChatMessage::fromStored(assistant(content, u"in_progress"_s), u"local-1"_s, true, true);
    EXPECT_EQ(built, ChatMessage::fromStored(assistant(content, u"in_progress"_s), u"local-1"_s,
                                             true, true));

    std::vector<ChatMessage> changed(21, built);
    changed[0].id = u"m2"_s;
    changed[1].role = ChatMessage::Role::User;
    changed[2].text += u" "_s;
    changed[3].attachments.push_back(ContentAttachment{.uid = u"u"_s});
    changed[4].files.push_back(ContentFile(u"f"_s, u"a.txt"_s));
    changed[5].reasoning.push_back(ReasoningStep{.id = u"r"_s});
    changed[6].steps.push_back(TurnStep{.id = u"s"_s});
    changed[7].actions[0].status = ToolStatus::Done;
    changed[8].agents[0].tools[0].status = ToolStatus::Done;
    changed[9].activities.push_back(ActivityItem{.id = u"a"_s});
    changed[10].question = AgentQuestion{.interruptID = u"i"_s};
    changed[11].mediaPause = MediaPause{.interruptID = u"i"_s};
    changed[12].pause = PauseState{.kind = u"k"_s, .interruptID = u"i"_s};
    changed[13].artifacts.push_back(JSONValue());
    changed[14].media.push_back(MediaArtifact{});
    changed[15].mediaInProgress = MediaArtifact::Kind::Image;
    changed[16].pauseReply = ChatMessage::PauseReply{ChatMessage::PauseReply::File{}};
    changed[17].fileNotices.clear();
    changed[18].model.reset();
    changed[19].isAutoModel = false;
    changed[20].state = State{State::Complete{}};
    for (std::size_t i = 0; i < changed.size(); ++i) {
        EXPECT_NE(changed[i], built) << "field " << i;
    }
}

TEST(ChatMessageTest, StatesAndPauseRepliesCompareCaseAndPayload)
{
    const std::vector<State> states{
        State{State::Failed{}},    State{State::Failed{u"Сбой"_s}}, State{State::Failed{u"Иное"_s}},
        State{State::Complete{}},  State{State::Streaming{}},       State{State::AwaitingAnswer{}},
        State{State::Cancelled{}},
    };
    for (std::size_t i = 0; i < states.size(); ++i) {
        for (std::size_t j = 0; j < states.size(); ++j) {
            EXPECT_EQ(states[i] == states[j], i == j) << i << " " << j;
        }
        EXPECT_EQ(ChatMessage{.state = states[i]}.isStreaming(), i == 4);
    }

    using Reply = ChatMessage::PauseReply;
    const std::vector<Reply> replies{
        Reply{Reply::Model{u"flux"_s, std::nullopt}},
        Reply{Reply::Model{u"flux"_s, u"Flux"_s}},
        Reply{Reply::Model{u"veo"_s, u"Flux"_s}},
        Reply{Reply::File{}},
    };
    for (std::size_t i = 0; i < replies.size(); ++i) {
        for (std::size_t j = 0; j < replies.size(); ++j) {
            EXPECT_EQ(replies[i] == replies[j], i == j) << i << " " << j;
        }
    }
}

TEST(ChatMessageTest, AllToolsJoinsCardsInOrder)
{
    const ToolAction a{.name = u"a"_s, .agentID = u"1"_s};
    const ToolAction b{.name = u"b"_s, .agentID = u"1"_s};
    const ToolAction c{.name = u"c"_s, .agentID = u"3"_s};
    const std::vector<AgentCard> cards{AgentCard{.id = u"1"_s, .tools = {a, b}},
                                       AgentCard{.id = u"2"_s},
                                       AgentCard{.id = u"3"_s, .tools = {c}}};
    EXPECT_EQ(allTools(cards), (std::vector<ToolAction>{a, b, c}));
    EXPECT_TRUE(allTools({}).empty());
}

} // namespace
} // namespace velmorix::chat
