#include "chat/turn/TurnAccumulator.h"

#include "chat/content/ContentParser.h"
#include "chat/content/MessageContent.h"
#include "chat/turn/TurnEvent.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

struct MediaTool
{
    QStringView name;
    MediaArtifact::Kind kind;
};

constexpr std::array<MediaTool, 2> mediaToolKinds{
    MediaTool{u"generate_image", MediaArtifact::Kind::Image},
    MediaTool{u"generate_video", MediaArtifact::Kind::Video},
};

AgentCard *firstCard(std::vector<AgentCard> &cards, const QString &id)
{
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [&id](const AgentCard &card) { return card.id == id; });
    return found == cards.end() ? nullptr : &*found;
}

bool isOpen(ToolAction::Status status)
{
    return status == ToolAction::Status::Pending || status == ToolAction::Status::Running;
}

// The end of a turn that the server merely took over or already runs says nothing about
// whether it runs this one now.
bool admits(const TurnEvent &event)
{
    const auto *finished = std::get_if<TurnEvent::Finished>(&event.value);
    if (!finished)
        return true;
    return !std::holds_alternative<TurnEnd::Accepted>(finished->end.value) &&
           !std::holds_alternative<TurnEnd::Duplicate>(finished->end.value);
}

struct Recorder
{
    TurnAccumulator &turn;

    void operator()(const TurnEvent::ModelSelected &selected) const
    {
        turn.model = selected.model;
        turn.isAutoModel = true;
    }
    void operator()(const TurnEvent::Started &started) const
    {
        turn.serverMessageID = started.messageID;
    }
    void operator()(const TurnEvent::Text &text) const
    {
        turn.content += text.text;
        turn.parsed.stream.append(text.text);
    }
    void operator()(const TurnStep &step) const
    {
        if (step.isToolStep()) {
            applyStep(turn.actions, step);
            if (step.agentID) {
                if (AgentCard *card = firstCard(turn.agents, *step.agentID))
                    applyStep(card->tools, step);
            }
            return;
        }
        const auto found =
            std::find_if(turn.steps.begin(), turn.steps.end(),
                         [&step](const TurnStep &existing) { return existing.id == step.id; });
        if (found != turn.steps.end())
            *found = step;
        else
            turn.steps.push_back(step);
    }
    void operator()(const ActivityItem &item) const { upsertActivity(turn.activities, item); }
    void operator()(const TurnEvent::Agents &agents) const { merge(turn.agents, agents.agents); }
    // A lone update never creates a card: only a list introduces agents.
    void operator()(const AgentUpdate &update) const
    {
        if (AgentCard *card = firstCard(turn.agents, update.id))
            card->apply(update);
    }
    void operator()(const TurnEvent::AgentToken &token) const
    {
        if (AgentCard *card = firstCard(turn.agents, token.agentID))
            card->result = card->result.value_or(QString()) + token.text;
    }
    void operator()(const TurnEvent::AgentResult &result) const
    {
        if (AgentCard *card = firstCard(turn.agents, result.agentID))
            card->result = result.text;
    }
    void operator()(const RunEvent &) const {}
    void operator()(const AgentQuestion &question) const { turn.question = question; }
    void operator()(const MediaPause &pause) const { turn.mediaPause = pause; }
    void operator()(const TurnEvent::ArtifactReady &ready) const
    {
        turn.artifacts.push_back(ready.artifact);
    }
    // Notices of another message are not this reply's.
    void operator()(const TurnEvent::FileStopNotices &notices) const
    {
        if (notices.messageID && turn.serverMessageID && notices.messageID != turn.serverMessageID)
            return;
        turn.fileNotices = notices.notices;
    }
    void operator()(const TurnEvent::Failure &failure) const { turn.failure = failure.message; }
    void operator()(const TurnEvent::Finished &finished) const { turn.end = finished.end; }
    void operator()(const TurnEvent::Unknown &) const {}
};

// What to close, and how, for a final state; none for a streaming reply.
struct Finishing
{
    AgentCard::Status cards;
    bool keepsAwaitingCards = false;
    // None leaves actions and steps as they are.
    std::optional<ToolAction::Status> actions;
};

std::optional<Finishing> finishing(const ChatMessage::State &state)
{
    using State = ChatMessage::State;
    using Card = AgentCard::Status;
    using Action = ToolAction::Status;
    return std::visit(
        [](const auto &current) -> std::optional<Finishing> {
            using Case = std::decay_t<decltype(current)>;
            if constexpr (std::is_same_v<Case, State::Streaming>)
                return std::nullopt;
            else if constexpr (std::is_same_v<Case, State::Complete>)
                return Finishing{Card::Done, false, Action::Done};
            else if constexpr (std::is_same_v<Case, State::Cancelled>)
                return Finishing{Card::Cancelled, false, Action::Cancelled};
            else if constexpr (std::is_same_v<Case, State::Failed>)
                return Finishing{Card::Error, false, Action::Error};
            else
                return Finishing{Card::Cancelled, true, std::nullopt};
        },
        state.value);
}

} // namespace

void TurnAccumulator::apply(const TurnEvent &event)
{
    if (admits(event))
        isAdmitted = true;
    std::visit(Recorder{*this}, event.value);
}

void TurnAccumulator::resume(const QString &text)
{
    content = text;
    parsed.stream.setText(text.toUtf8());
    const MessageContent &carried = parsed.stream.content();
    agents = carried.agents;
    actions = allTools(carried.agents);
    activities = carried.activities;
}

ChatMessage TurnAccumulator::streamingMessage(const QString &id) const
{
    return message(id, ChatMessage::State{ChatMessage::State::Streaming{}},
                   parsed.stream.content());
}

ChatMessage TurnAccumulator::message(const QString &id, const ChatMessage::State &state) const
{
    const bool streaming = state.is<ChatMessage::State::Streaming>();
    return message(id, state, ContentParser(content.toUtf8(), streaming).parse());
}

ChatMessage TurnAccumulator::message(const QString &id, const ChatMessage::State &state,
                                     MessageContent parsed) const
{
    using State = ChatMessage::State;

    // Cards sent in the text first, those of the events over them.
    std::vector<AgentCard> cards = std::move(parsed.agents);
    mergeAgentCards(agents, cards);

    std::vector<ActivityItem> feed = std::move(parsed.activities);
    for (const ActivityItem &item : activities)
        upsertActivity(feed, item);

    // Without tool steps of its own the reply shows its agents' tools, taken before the cards
    // are finished below.
    std::vector<ToolAction> shownActions = actions.empty() ? allTools(cards) : actions;

    std::vector<MediaArtifact> media = std::move(parsed.media);
    for (const JSONValue &artifact : artifacts) {
        const QString fallbackID = u"artifact-"_s + QString::number(media.size());
        if (std::optional<MediaArtifact> item = MediaArtifact::fromJSON(artifact, {}, fallbackID))
            merge(media, *item);
    }

    std::vector<TurnStep> shownSteps = steps;
    std::optional<MediaArtifact::Kind> mediaInProgress;
    QString text = std::move(parsed.text);
    if (const std::optional<Finishing> finish = finishing(state)) {
        finishActive(cards, finish->cards, finish->keepsAwaitingCards);
        if (finish->actions) {
            finishOpen(shownActions, *finish->actions);
            for (TurnStep &step : shownSteps)
                step.status = TurnStep::Status::Done;
        }
        if (state.is<State::AwaitingAnswer>() && text.isEmpty() && mediaPause && mediaPause->prompt)
            text = *mediaPause->prompt;
    } else {
        const auto running =
            std::find_if(shownActions.rbegin(), shownActions.rend(), [](const ToolAction &action) {
                return isOpen(action.status) && mediaToolKind(action.name);
            });
        if (running != shownActions.rend())
            mediaInProgress = mediaToolKind(running->name);
        else if (media.empty() && !question && !mediaPause && !failure)
            mediaInProgress = expectedMedia;
    }

    const bool awaiting = state.is<State::AwaitingAnswer>();
    return ChatMessage{
        .id = id,
        .role = ChatMessage::Role::Assistant,
        .text = std::move(text),
        .attachments = std::move(parsed.attachments),
        .files = std::move(parsed.files),
        .reasoning = std::move(parsed.reasoning),
        .steps = std::move(shownSteps),
        .actions = std::move(shownActions),
        .agents = std::move(cards),
        .activities = std::move(feed),
        .question = awaiting ? question : std::nullopt,
        .mediaPause = awaiting ? mediaPause : std::nullopt,
        .pause = std::move(parsed.pause),
        .artifacts = artifacts,
        .media = std::move(media),
        .mediaInProgress = mediaInProgress,
        .fileNotices = fileNotices,
        .model = model,
        .isAutoModel = isAutoModel,
        .state = state,
    };
}

std::optional<MediaArtifact::Kind> mediaToolKind(const QString &toolName)
{
    for (const MediaTool &tool : mediaToolKinds) {
        if (tool.name == toolName)
            return tool.kind;
    }
    return std::nullopt;
}

void finishOpen(std::vector<ToolAction> &actions, ToolAction::Status status)
{
    for (ToolAction &action : actions) {
        if (isOpen(action.status))
            action.status = status;
    }
}

} // namespace velmorix::chat
