#include "chat/turn/ChatMessage.h"

#include "chat/content/ContentParser.h"
#include "chat/content/MessageContent.h"
#include "chat/wire/StoredMessage.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// How a stored reply is shown, and how its still open agent cards are closed.
struct StoredOutcome
{
    ChatMessage::State state;
    // None leaves the cards as they are.
    std::optional<AgentCard::Status> cardsFinishAs;
    bool keepsAwaitingCards = false;
};

// The first row that holds wins; status words are compared exactly.
StoredOutcome storedOutcome(const std::optional<QString> &status, bool isNewestReply,
                            bool isTurnLive)
{
    using State = ChatMessage::State;
    if (!status)
        return {State{State::Complete{}}, AgentCard::Status::Cancelled};
    if (*status == u"in_progress"_s && isNewestReply && isTurnLive)
        return {State{State::Streaming{}}, std::nullopt};
    if (*status == u"awaiting_clarification"_s && isNewestReply)
        return {State{State::AwaitingAnswer{}}, AgentCard::Status::Cancelled, true};
    if (*status == u"complete"_s)
        return {State{State::Complete{}}, AgentCard::Status::Done};
    if (*status == u"failed"_s || *status == u"interrupted"_s)
        return {State{State::Failed{}}, AgentCard::Status::Error};
    return {State{State::Cancelled{}}, AgentCard::Status::Cancelled};
}

} // namespace

ChatMessage ChatMessage::fromStored(const StoredMessage &stored, const QString &fallbackID,
                                    bool isNewestReply, bool isTurnLive)
{
    MessageContent content = ContentParser(stored.content.toUtf8(), false).parse();
    QString id = stored.id.value_or(fallbackID);
    if (stored.role != StoredMessage::Role::Assistant) {
        return ChatMessage{
            .id = std::move(id),
            .role = Role::User,
            .text = std::move(content.text),
            .attachments = std::move(content.attachments),
            .state = State{State::Complete{}},
        };
    }

    const StoredOutcome outcome = storedOutcome(stored.status, isNewestReply, isTurnLive);
    std::vector<AgentCard> cards = std::move(content.agents);
    if (outcome.cardsFinishAs)
        finishActive(cards, *outcome.cardsFinishAs, outcome.keepsAwaitingCards);

    std::optional<AgentQuestion> question;
    if (outcome.state.is<State::AwaitingAnswer>() && content.pause &&
        content.pause->status == PauseState::Status::Awaiting)
        question = content.pause->question;

    // Taken after finishing, so the tools carry the final statuses of their cards.
    std::vector<ToolAction> actions = allTools(cards);
    return ChatMessage{
        .id = std::move(id),
        .role = Role::Assistant,
        .text = std::move(content.text),
        .attachments = std::move(content.attachments),
        .files = std::move(content.files),
        .reasoning = std::move(content.reasoning),
        .actions = std::move(actions),
        .agents = std::move(cards),
        .activities = std::move(content.activities),
        .question = std::move(question),
        .pause = std::move(content.pause),
        .media = std::move(content.media),
        .fileNotices = stored.fileNotices,
        .model = stored.model,
        .isAutoModel = stored.isAutoModel,
        .state = outcome.state,
    };
}

std::vector<ToolAction> allTools(const std::vector<AgentCard> &cards)
{
    std::vector<ToolAction> tools;
    for (const AgentCard &card : cards)
        tools.insert(tools.end(), card.tools.begin(), card.tools.end());
    return tools;
}

} // namespace velmorix::chat
