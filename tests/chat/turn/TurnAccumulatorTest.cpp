#include "chat/turn/TurnAccumulator.h"

#include "chat/content/ContentStream.h"
#include "chat/content/MessageContent.h"
#include "chat/turn/TurnEvent.h"
#include "chat/wire/AgentUpdate.h"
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
using StepStatus = TurnStep::Status;
using Kind = MediaArtifact::Kind;

TurnAccumulator applied(const std::vector<TurnEvent> &events, TurnAccumulator turn = {})
{
    for (const TurnEvent &event : events)
        turn.apply(event);
    return turn;
}

TurnEvent text(const QString &value)
{
    return TurnEvent{TurnEvent::Text{value}};
}

TurnEvent step(const QString &id, StepStatus status, std::optional<QString> agentID = {})
{
    return TurnEvent{TurnStep{.id = id, .status = status, .agentID = std::move(agentID)}};
}

TurnEvent agents(std::vector<AgentUpdate> updates)
{
    return TurnEvent{TurnEvent::Agents{std::move(updates), std::nullopt}};
}

TurnEvent finished(TurnEnd::Value end)
{
    return TurnEvent{TurnEvent::Finished{TurnEnd{std::move(end)}}};
}

TurnEvent artifact(const char *value)
{
    return TurnEvent{TurnEvent::ArtifactReady{json(value)}};
}

AgentUpdate update(const QString &id, std::optional<CardStatus> status = {})
{
    return AgentUpdate{.id = id, .status = status};
}

QString dataBlock(const char *name, const char *value)
{
    return u"<"_s + QLatin1StringView(name) + u">"_s +
           QString::fromLatin1(QByteArray(value).toBase64()) + u"</"_s + QLatin1StringView(name) +
           u">"_s;
}

const MediaPause mediaPause{
    .kind = MediaPause::Kind::ModelSelect, .interruptID = u"p1"_s, .prompt = u"Выберите модель"_s};

const AgentQuestion question{.interruptID = u"q1"_s, .prompt = u"Какой файл?"_s};

TEST(TurnAccumulatorTest, TextIsAppendedExactlyAlsoAfterAFailure)
{
    const TurnAccumulator turn =
        applied({text(u"Привет, "_s), text(u" мир \n"_s),
                 TurnEvent{TurnEvent::Failure{u"Сбой модели"_s, true}}, text(u"ещё"_s)});
    EXPECT_EQ(turn.content, u"Привет,  мир \nещё"_s);
    EXPECT_EQ(turn.failure, u"Сбой модели"_s);
}

TEST(TurnAccumulatorTest, StepsAreUpdatedInPlaceByID)
{
    const TurnAccumulator turn =
        applied({step(u"plan"_s, StepStatus::Running), step(u"tool:bash"_s, StepStatus::Running),
                 step(u"plan"_s, StepStatus::Done), step(u"write"_s, StepStatus::Running)});
    ASSERT_EQ(turn.steps.size(), 2u);
    EXPECT_EQ(turn.steps[0].id, u"plan"_s);
    EXPECT_EQ(turn.steps[0].status, StepStatus::Done);
    EXPECT_EQ(turn.steps[1].id, u"write"_s);
}

TEST(TurnAccumulatorTest, ToolStepsGoToActionsAndToTheirKnownCard)
{
    struct Case
    {
        std::optional<QString> agentID;
        bool reachesCard;
    };
    const Case cases[] = {
        {u"a"_s, true},
        {u"zzz"_s, false},
        {std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.agentID.value_or(u"<none>"_s).toStdString());
        const TurnAccumulator turn = applied({agents({update(u"a"_s, CardStatus::Running)}),
                                              step(u"tool:bash"_s, StepStatus::Running, c.agentID),
                                              step(u"tool:bash"_s, StepStatus::Done, c.agentID)});
        EXPECT_TRUE(turn.steps.empty());
        ASSERT_EQ(turn.actions.size(), 1u);
        EXPECT_EQ(turn.actions[0].name, u"bash"_s);
        EXPECT_EQ(turn.actions[0].status, ToolStatus::Done);
        ASSERT_EQ(turn.agents.size(), 1u);
        EXPECT_EQ(turn.agents[0].tools.size(), c.reachesCard ? 1u : 0u);
        if (c.reachesCard) {
            EXPECT_EQ(turn.agents[0].tools[0], turn.actions[0]);
        }
    }
}

TEST(TurnAccumulatorTest, AgentEventsReachOnlyKnownCards)
{
    struct Case
    {
        const char *name;
        std::vector<TurnEvent> events;
        // The card "a" as it ends up; none when no card exists.
        std::optional<AgentCard> card;
    };
    const AgentCard running{.id = u"a"_s, .status = CardStatus::Running};
    AgentCard withTokens = running;
    withTokens.result = u"раз два"_s;
    AgentCard withResult = running;
    withResult.result = u"итог"_s;
    AgentCard done = running;
    done.status = CardStatus::Done;
    const Case cases[] = {
        {"tokens join",
         {agents({update(u"a"_s, CardStatus::Running)}),
          TurnEvent{TurnEvent::AgentToken{u"a"_s, u"раз "_s}},
          TurnEvent{TurnEvent::AgentToken{u"a"_s, u"два"_s}}},
         withTokens},
        {"result replaces tokens",
         {agents({update(u"a"_s, CardStatus::Running)}),
          TurnEvent{TurnEvent::AgentToken{u"a"_s, u"раз "_s}},
          TurnEvent{TurnEvent::AgentResult{u"a"_s, u"итог"_s}}},
         withResult},
        {"unknown ids change nothing",
         {agents({update(u"a"_s, CardStatus::Running)}),
          TurnEvent{TurnEvent::AgentToken{u"b"_s, u"x"_s}},
          TurnEvent{TurnEvent::AgentResult{u"b"_s, u"y"_s}},
          TurnEvent{update(u"b"_s, CardStatus::Done)}},
         running},
        {"single update applies to a known card",
         {agents({update(u"a"_s, CardStatus::Running)}),
          TurnEvent{update(u"a"_s, CardStatus::Done)}},
         done},
        {"single update never creates a card",
         {TurnEvent{update(u"a"_s, CardStatus::Running)}},
         std::nullopt},
        {"tokens never create a card",
         {TurnEvent{TurnEvent::AgentToken{u"a"_s, u"x"_s}}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TurnAccumulator turn = applied(c.events);
        if (!c.card) {
            EXPECT_TRUE(turn.agents.empty());
            continue;
        }
        ASSERT_EQ(turn.agents.size(), 1u);
        EXPECT_EQ(turn.agents[0], *c.card);
    }
}

TEST(TurnAccumulatorTest, FileNoticesOfAnotherMessageAreIgnored)
{
    struct Case
    {
        std::optional<QString> serverMessageID;
        std::optional<QString> noticesMessageID;
        bool replaces;
    };
    const Case cases[] = {
        {u"m1"_s, u"m1"_s, true},           {u"m1"_s, u"m2"_s, false},
        {u"m1"_s, std::nullopt, true},      {std::nullopt, u"m2"_s, true},
        {std::nullopt, std::nullopt, true},
    };
    const std::vector<JSONValue> earlier{json(R"({"file":"old"})"), json(R"({"file":"old2"})")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serverMessageID.value_or(u"-"_s).toStdString() + " " +
                     c.noticesMessageID.value_or(u"-"_s).toStdString());
        std::vector<TurnEvent> events{TurnEvent{TurnEvent::FileStopNotices{std::nullopt, earlier}}};
        if (c.serverMessageID)
            events.push_back(TurnEvent{TurnEvent::Started{*c.serverMessageID}});
        // An empty list replaces as well.
        for (const std::vector<JSONValue> &notices :
             {std::vector<JSONValue>{json(R"({"file":"new"})")}, std::vector<JSONValue>{}}) {
            std::vector<TurnEvent> all = events;
            all.push_back(TurnEvent{TurnEvent::FileStopNotices{c.noticesMessageID, notices}});
            EXPECT_EQ(applied(all).fileNotices, c.replaces ? notices : earlier);
        }
    }
}

TEST(TurnAccumulatorTest, AdmissionByEveryEventButAcceptanceAndDuplicate)
{
    struct Case
    {
        const char *name;
        TurnEvent event;
        bool admits;
    };
    const Case cases[] = {
        {"accepted", finished(TurnEnd::Accepted{u"r"_s, u"m"_s}), false},
        {"duplicate", finished(TurnEnd::Duplicate{}), false},
        {"completed", finished(TurnEnd::Completed{}), true},
        {"cancelled", finished(TurnEnd::Cancelled{}), true},
        {"awaiting confirmation", finished(TurnEnd::AwaitingConfirmation{json("{}")}), true},
        {"text", text(u""_s), true},
        {"run event", TurnEvent{RunEvent{u"tick"_s, json("{}")}}, true},
        {"unknown", TurnEvent{TurnEvent::Unknown{std::nullopt, JSONValue()}}, true},
        {"ignored agent update", TurnEvent{update(u"nobody"_s)}, true},
        {"ignored notices", TurnEvent{TurnEvent::FileStopNotices{u"other"_s, {}}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TurnAccumulator turn = applied({c.event});
        EXPECT_EQ(turn.isAdmitted, c.admits);
        // Once admitted, an acceptance does not take it back.
        turn.apply(finished(TurnEnd::Accepted{}));
        EXPECT_EQ(turn.isAdmitted, c.admits);
    }
}

TEST(TurnAccumulatorTest, RecordsTheRestAndKeepsGoingAfterTheEnd)
{
    const TurnAccumulator start{.model = u"gpt"_s, .expectedMedia = Kind::Video};
    const AgentQuestion later{.interruptID = u"q2"_s};
    const TurnAccumulator turn = applied(
        {TurnEvent{TurnEvent::Started{u"m1"_s}}, TurnEvent{TurnEvent::ModelSelected{u"claude"_s}},
         TurnEvent{question}, TurnEvent{later}, TurnEvent{mediaPause},
         artifact(R"({"file_id":"f1"})"), finished(TurnEnd::Completed{}),
         artifact(R"({"file_id":"f2"})"), TurnEvent{RunEvent{u"tick"_s, json("{}")}},
         finished(TurnEnd::Cancelled{}), text(u"после"_s)},
        start);
    EXPECT_EQ(turn, (TurnAccumulator{
                        .content = u"после"_s,
                        .artifacts = {json(R"({"file_id":"f1"})"), json(R"({"file_id":"f2"})")},
                        .question = later,
                        .mediaPause = mediaPause,
                        .model = u"claude"_s,
                        .isAutoModel = true,
                        .serverMessageID = u"m1"_s,
                        .end = TurnEnd{TurnEnd::Cancelled{}},
                        .isAdmitted = true,
                        .expectedMedia = Kind::Video}));
}

TEST(TurnAccumulatorTest, ActivitiesAreUpsertedByID)
{
    const ActivityItem first{.id = u"a1"_s, .title = u"Ищет"_s};
    const ActivityItem second{.id = u"a2"_s, .title = u"Читает"_s};
    ActivityItem firstDone = first;
    firstDone.status = ActivityItem::Status::Done;
    const TurnAccumulator turn =
        applied({TurnEvent{first}, TurnEvent{second}, TurnEvent{firstDone}});
    EXPECT_EQ(turn.activities, (std::vector<ActivityItem>{firstDone, second}));
}

// A turn with a running card (running tool), a card waiting for a clarification (pending tool),
// a running media action, a finished action and a running step.
TurnAccumulator openTurn()
{
    TurnAccumulator turn = applied({
        agents({update(u"run"_s, CardStatus::Running),
                update(u"ask"_s, CardStatus::AwaitingClarification)}),
        step(u"tool:web_search"_s, StepStatus::Running, u"run"_s),
        step(u"tool:generate_image"_s, StepStatus::Running),
        step(u"tool:bash"_s, StepStatus::Done),
        step(u"plan"_s, StepStatus::Running),
    });
    turn.agents[1].tools.push_back(
        ToolAction{.name = u"read_file"_s, .status = ToolStatus::Pending, .agentID = u"ask"_s});
    turn.question = question;
    turn.mediaPause = mediaPause;
    return turn;
}

TEST(TurnAccumulatorTest, MessageFinishesOpenItemsAsTheStateSays)
{
    struct Case
    {
        State state;
        CardStatus running;
        CardStatus awaiting;
        // Of the running web search, the card's pending tool and the running image action.
        ToolStatus cardTool;
        ToolStatus awaitingTool;
        ToolStatus action;
        StepStatus step;
        bool carriesPauses;
    };
    const Case cases[] = {
        {State{State::Streaming{}}, CardStatus::Running, CardStatus::AwaitingClarification,
         ToolStatus::Running, ToolStatus::Pending, ToolStatus::Running, StepStatus::Running, false},
        {State{State::Complete{}}, CardStatus::Done, CardStatus::Done, ToolStatus::Done,
         ToolStatus::Done, ToolStatus::Done, StepStatus::Done, false},
        {State{State::Cancelled{}}, CardStatus::Cancelled, CardStatus::Cancelled,
         ToolStatus::Cancelled, ToolStatus::Cancelled, ToolStatus::Cancelled, StepStatus::Done,
         false},
        {State{State::Failed{u"Сбой"_s}}, CardStatus::Error, CardStatus::Error, ToolStatus::Error,
         ToolStatus::Error, ToolStatus::Error, StepStatus::Done, false},
        {State{State::Failed{}}, CardStatus::Error, CardStatus::Error, ToolStatus::Error,
         ToolStatus::Error, ToolStatus::Error, StepStatus::Done, false},
        {State{State::AwaitingAnswer{}}, CardStatus::Cancelled, CardStatus::AwaitingClarification,
         ToolStatus::Cancelled, ToolStatus::Pending, ToolStatus::Running, StepStatus::Running,
         true},
    };
    const TurnAccumulator turn = openTurn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.value.index());
        const ChatMessage message = turn.message(u"reply"_s, c.state);
        EXPECT_EQ(message.id, u"reply"_s);
        EXPECT_EQ(message.role, ChatMessage::Role::Assistant);
        EXPECT_EQ(message.state, c.state);
        ASSERT_EQ(message.agents.size(), 2u);
        EXPECT_EQ(message.agents[0].status, c.running);
        EXPECT_EQ(message.agents[1].status, c.awaiting);
        ASSERT_EQ(message.agents[0].tools.size(), 1u);
        EXPECT_EQ(message.agents[0].tools[0].status, c.cardTool);
        EXPECT_EQ(message.agents[1].tools[0].status, c.awaitingTool);
        // The turn's own actions, not the cards' tools; finished ones keep their status.
        ASSERT_EQ(message.actions.size(), 3u);
        EXPECT_EQ(message.actions[0].name, u"web_search"_s);
        EXPECT_EQ(message.actions[0].status, c.action);
        EXPECT_EQ(message.actions[1].status, c.action);
        EXPECT_EQ(message.actions[2].status, ToolStatus::Done);
        ASSERT_EQ(message.steps.size(), 1u);
        EXPECT_EQ(message.steps[0].status, c.step);
        EXPECT_EQ(message.question, c.carriesPauses ? std::optional(question) : std::nullopt);
        EXPECT_EQ(message.mediaPause, c.carriesPauses ? std::optional(mediaPause) : std::nullopt);
        // The image action runs, but only a streaming reply shows a placeholder.
        EXPECT_EQ(message.mediaInProgress,
                  c.state.is<State::Streaming>() ? std::optional(Kind::Image) : std::nullopt);
        EXPECT_FALSE(message.pauseReply);
    }
    // The accumulator itself is left as it was.
    EXPECT_EQ(turn, openTurn());
}

TEST(TurnAccumulatorTest, WithoutActionsTheCardsToolsAreShown)
{
    TurnAccumulator turn = applied({agents({update(u"a"_s, CardStatus::Running)}),
                                    agents({update(u"b"_s, CardStatus::Done)})});
    turn.agents[0].tools = {
        ToolAction{.name = u"x"_s, .status = ToolStatus::Running, .agentID = u"a"_s},
        ToolAction{.name = u"y"_s, .status = ToolStatus::Pending, .agentID = u"a"_s}};
    turn.agents[1].tools = {
        ToolAction{.name = u"z"_s, .status = ToolStatus::Error, .agentID = u"b"_s}};

    const ChatMessage complete = turn.message(u"r"_s, State{State::Complete{}});
    ASSERT_EQ(complete.actions.size(), 3u);
    EXPECT_EQ(complete.actions[0].name, u"x"_s);
    EXPECT_EQ(complete.actions[0].status, ToolStatus::Done);
    EXPECT_EQ(complete.actions[1].status, ToolStatus::Done);
    EXPECT_EQ(complete.actions[2].status, ToolStatus::Error);

    const ChatMessage streaming = turn.message(u"r"_s, State{State::Streaming{}});
    EXPECT_EQ(streaming.actions, allTools(turn.agents));

    // Taken before the cards are closed: while waiting, the card's tools are cancelled with it
    // but the actions stay as they were.
    const ChatMessage waiting = turn.message(u"r"_s, State{State::AwaitingAnswer{}});
    EXPECT_EQ(waiting.actions, allTools(turn.agents));
    EXPECT_EQ(waiting.agents[0].tools[0].status, ToolStatus::Cancelled);
}

TEST(TurnAccumulatorTest, MediaPlaceholderWhileStreaming)
{
    struct Case
    {
        const char *name;
        std::vector<TurnEvent> events;
        std::optional<Kind> expectedMedia;
        std::optional<Kind> inProgress;
    };
    const TurnEvent failure{TurnEvent::Failure{u"Сбой"_s, false}};
    const Case cases[] = {
        {"running video tool",
         {step(u"tool:generate_video"_s, StepStatus::Running)},
         Kind::Image,
         Kind::Video},
        {"latest open media tool wins",
         {step(u"tool:generate_video"_s, StepStatus::Running),
          step(u"tool:generate_image"_s, StepStatus::Running),
          step(u"tool:bash"_s, StepStatus::Running)},
         std::nullopt,
         Kind::Image},
        {"tool wins over a finished artifact",
         {step(u"tool:generate_video"_s, StepStatus::Running), artifact(R"({"file_id":"f1"})")},
         Kind::Image,
         Kind::Video},
        {"finished media tool: expected media",
         {step(u"tool:generate_video"_s, StepStatus::Done)},
         Kind::Image,
         Kind::Image},
        {"nothing yet: expected media", {}, Kind::Video, Kind::Video},
        {"nothing expected", {text(u"Текст"_s)}, std::nullopt, std::nullopt},
        {"an artifact arrived", {artifact(R"({"file_id":"f1"})")}, Kind::Image, std::nullopt},
        {"a question", {TurnEvent{question}}, Kind::Image, std::nullopt},
        {"a media pause", {TurnEvent{mediaPause}}, Kind::Image, std::nullopt},
        {"a failure", {failure}, Kind::Image, std::nullopt},
        {"an artifact that yields nothing", {artifact("[1]")}, Kind::Image, Kind::Image},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TurnAccumulator turn =
            applied(c.events, TurnAccumulator{.expectedMedia = c.expectedMedia});
        EXPECT_EQ(turn.message(u"r"_s, State{State::Streaming{}}).mediaInProgress, c.inProgress);
        EXPECT_EQ(turn.message(u"r"_s, State{State::Complete{}}).mediaInProgress, std::nullopt);
    }
}

TEST(TurnAccumulatorTest, MediaPausePromptStandsInForAnEmptyTextWhileWaiting)
{
    struct Case
    {
        const char *name;
        QString content;
        std::optional<QString> prompt;
        State state;
        QString text;
    };
    const State awaiting{State::AwaitingAnswer{}};
    const Case cases[] = {
        {"empty text", u""_s, u"Выберите модель"_s, awaiting, u"Выберите модель"_s},
        {"only markup", u"  <thinking>думаю</thinking> "_s, u"Выберите модель"_s, awaiting,
         u"Выберите модель"_s},
        {"own text wins", u"Готово"_s, u"Выберите модель"_s, awaiting, u"Готово"_s},
        {"no prompt", u""_s, std::nullopt, awaiting, u""_s},
        {"not waiting", u""_s, u"Выберите модель"_s, State{State::Streaming{}}, u""_s},
        {"finished", u""_s, u"Выберите модель"_s, State{State::Complete{}}, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MediaPause pause = mediaPause;
        pause.prompt = c.prompt;
        const TurnAccumulator turn = applied({text(c.content), TurnEvent{pause}});
        const ChatMessage message = turn.message(u"r"_s, c.state);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.mediaPause.has_value(), c.state.is<State::AwaitingAnswer>());
    }
}

TEST(TurnAccumulatorTest, ArtifactsBecomeMediaAfterTheTextsOwn)
{
    // The first value yields nothing, so the second is offered the same fallback identifier.
    const TurnAccumulator unusableFirst =
        applied({artifact(R"("not an object")"), artifact(R"({"status":"pending"})")});
    const ChatMessage first = unusableFirst.message(u"r"_s, State{State::Streaming{}});
    ASSERT_EQ(first.media.size(), 1u);
    EXPECT_EQ(first.media[0].id(), u"artifact-0"_s);
    EXPECT_EQ(first.media[0].status, MediaArtifact::Status::Pending);
    EXPECT_EQ(first.artifacts, unusableFirst.artifacts);

    // Fallback identifiers count the media of the text; reports of one file are folded.
    const TurnAccumulator turn = applied({
        text(u"Вот:\n```video\n{\"prediction_id\": \"p1\", \"status\": \"pending\"}\n```\n"_s),
        artifact(R"({"status":"pending"})"),
        artifact(R"({"prediction_id":"p1","file_id":"f1","media_type":"video"})"),
        artifact(R"({"status":"failed"})"),
    });
    const ChatMessage message = turn.message(u"r"_s, State{State::Complete{}});
    ASSERT_EQ(message.media.size(), 3u);
    EXPECT_EQ(message.media[0].kind, Kind::Video);
    EXPECT_EQ(message.media[0].fileID, u"f1"_s);
    EXPECT_EQ(message.media[0].status, MediaArtifact::Status::Succeeded);
    EXPECT_EQ(message.media[1].id(), u"artifact-1"_s);
    EXPECT_EQ(message.media[2].id(), u"artifact-2"_s);
    EXPECT_EQ(message.media[2].status, MediaArtifact::Status::Failed);
    EXPECT_EQ(message.text, u"Вот:"_s);
}

TEST(TurnAccumulatorTest, MessageMergesWhatTheTextCarriesWithTheEvents)
{
    const QString content =
        u"<thinking>ход</thinking>Ответ"_s +
        dataBlock("agents-data", R"([{"id":"a","name":"Из текста","status":"running"},)"
                                 R"({"id":"t","name":"Только текст","status":"done"}])") +
        dataBlock(
            "activity-data",
            R"([{"type":"activity","schemaVersion":1,"id":"x","kind":"tool_call","status":"running","title":"Из текста",)"
            R"("createdAt":1000},{"id":"y","kind":"summary","status":"done",)"
            R"("title":"Итог","createdAt":1000,"schemaVersion":1,"type":"activity"}])") +
        u"<th"_s;
    const ActivityItem fromEvent{.id = u"x"_s, .title = u"Из событий"_s};
    const ActivityItem newItem{.id = u"z"_s, .title = u"Новое"_s};
    const TurnAccumulator turn = applied(
        {text(content),
         agents({AgentUpdate{.id = u"e"_s, .name = u"Событие"_s},
                 AgentUpdate{.id = u"a"_s, .name = u"Из событий"_s}}),
         TurnEvent{fromEvent}, TurnEvent{newItem}},
        TurnAccumulator{.fileNotices = {json("[1]")}, .model = u"gpt"_s, .isAutoModel = false});

    for (const State &state : {State{State::Streaming{}}, State{State::Complete{}}}) {
        const bool isStreaming = state.is<State::Streaming>();
        SCOPED_TRACE(isStreaming);
        const MessageContent parsed = MessageContent::parsing(content, isStreaming);
        ASSERT_EQ(parsed.activities.size(), 2u);
        const ChatMessage message = turn.message(u"r"_s, state);
        EXPECT_EQ(message.text, parsed.text);
        EXPECT_EQ(message.reasoning, parsed.reasoning);
        // Cards of the text first; an event's card replaces the one of its id whole.
        ASSERT_EQ(message.agents.size(), 3u);
        EXPECT_EQ(message.agents[0].name, u"Из событий"_s);
        EXPECT_EQ(message.agents[0].status, isStreaming ? CardStatus::Pending : CardStatus::Done);
        EXPECT_EQ(message.agents[1].name, u"Только текст"_s);
        EXPECT_EQ(message.agents[2].id, u"e"_s);
        EXPECT_EQ(message.activities,
                  (std::vector<ActivityItem>{fromEvent, parsed.activities[1], newItem}));
        EXPECT_EQ(message.fileNotices, turn.fileNotices);
        EXPECT_EQ(message.model, u"gpt"_s);
        EXPECT_FALSE(message.isAutoModel);
    }
    // A streaming parse drops the cut-off tag at the end, a final one keeps it.
    EXPECT_EQ(turn.message(u"r"_s, State{State::Streaming{}}).text, u"Ответ"_s);
    EXPECT_EQ(turn.message(u"r"_s, State{State::Complete{}}).text, u"Ответ<th"_s);
}

TEST(TurnAccumulatorTest, BuildingTwiceGivesEqualMessages)
{
    const TurnAccumulator turn = openTurn();
    for (const State &state :
         {State{State::Streaming{}}, State{State::AwaitingAnswer{}}, State{State::Failed{}}})
        EXPECT_EQ(turn.message(u"r"_s, state), turn.message(u"r"_s, state));
    EXPECT_NE(turn.message(u"r"_s, State{State::Streaming{}}),
              turn.message(u"r2"_s, State{State::Streaming{}}));
}

// Content parsed delta by delta as the text streams in gives the message a parse of the whole
// text gives, after every delta.
TEST(TurnAccumulatorTest, StreamedContentGivesTheWholeTextsMessage)
{
    const QByteArray agents = R"([{"id":"a1","name":"Поиск","status":"running"}])";
    const QString agentsBlock =
        u"<agents-data>"_s + QString::fromLatin1(agents.toBase64()) + u"</agents-data>"_s;
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"plain", u"Обычный ответ, без разметки. Вторая фраза.\n\nАбзац."_s},
        {"reasoning", u"<thinking>План: сначала данные,\nпотом вывод</thinking>Итог готов."_s},
        {"file link",
         u"Смотрите [Отчёт.pdf](/api/v1/files/3f2a-99/content) и [сайт](https://x.ru)."_s},
        {"agents block", u"Запускаю агентов "_s + agentsBlock + u" и жду их."_s},
        {"unclosed", u"Начало <thinking>думаю [Файл](/api/v1/files/"_s},
    };
    for (const auto &c : cases) {
        for (const qsizetype size : {1, 3, 7}) {
            TurnAccumulator turn;
            ContentStream parsed;
            int mismatches = 0;
            for (qsizetype at = 0; at < c.text.size(); at += size) {
                const QString delta = c.text.mid(at, size);
                turn.apply(text(delta));
                parsed.append(delta);
                const State streaming{State::Streaming{}};
                if (turn.message(u"r"_s, streaming, parsed.content()) !=
                    turn.message(u"r"_s, streaming))
                    ++mismatches;
            }
            EXPECT_EQ(mismatches, 0) << c.name << " in deltas of " << size;
        }
    }
}

// The accumulator parses its own text as it grows, also after taking over the text a running
// turn already has: the streaming message it gives is the one a parse of the whole text gives.
TEST(TurnAccumulatorTest, ItsStreamingMessageKeepsUpWithItsText)
{
    const QByteArray agents = R"([{"id":"a1","name":"Поиск","status":"running"}])";
    const QString agentsBlock =
        u"<agents-data>"_s + QString::fromLatin1(agents.toBase64()) + u"</agents-data>"_s;
    const struct
    {
        const char *name;
        QString partial;
        QString text;
    } cases[] = {
        {"fresh", u""_s,
         u"<thinking>План</thinking>Смотрите [Отчёт.pdf](/api/v1/files/3f/content)."_s},
        {"resumed in a link", u"Смотрите [Отчёт"_s, u".pdf](/api/v1/files/3f/content) и всё."_s},
        {"resumed with agents", u"Запускаю "_s + agentsBlock, u" и жду их. <thinking>ну"_s},
    };
    const State streaming{State::Streaming{}};
    for (const auto &c : cases) {
        for (const qsizetype size : {1, 5}) {
            TurnAccumulator turn;
            if (!c.partial.isEmpty())
                turn.resume(c.partial);
            int mismatches = 0;
            for (qsizetype at = 0; at < c.text.size(); at += size) {
                turn.apply(text(c.text.mid(at, size)));
                if (turn.streamingMessage(u"r"_s) != turn.message(u"r"_s, streaming))
                    ++mismatches;
            }
            EXPECT_EQ(mismatches, 0) << c.name << " in deltas of " << size;
            EXPECT_EQ(turn.content, c.partial + c.text) << c.name;
        }
    }
}

// Taking over a running turn's text takes the cards it carries and their tools as well.
TEST(TurnAccumulatorTest, ResumingTakesTheTextsCardsAndTools)
{
    const QByteArray agents =
        R"([{"id":"a1","name":"Поиск","status":"running","tools":[{"id":"t1","name":"web"}]}])";
    const QString partial =
        u"Запускаю <agents-data>"_s + QString::fromLatin1(agents.toBase64()) + u"</agents-data>"_s;
    TurnAccumulator turn{.model = u"gpt"_s};
    turn.resume(partial);
    const MessageContent carried = MessageContent::parsing(partial, true);
    ASSERT_EQ(carried.agents.size(), 1u);
    EXPECT_EQ(turn.content, partial);
    EXPECT_EQ(turn.agents, carried.agents);
    EXPECT_EQ(turn.actions, allTools(carried.agents));
    EXPECT_EQ(turn.activities, carried.activities);
    EXPECT_EQ(turn.model, u"gpt"_s);
}

} // namespace
} // namespace velmorix::chat
