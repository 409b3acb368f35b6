#include "chat/conversation/ConversationModel.h"

#include "chat/conversation/OutgoingTurn.h"
#include "chat/library/ChatsServicing.h"
#include "chat/turn/CurrentTurn.h"
#include "chat/turn/TurnEvent.h"
#include "chat/turn/TurnMessage.h"
#include "chat/turn/TurnRefusal.h"
#include "chat/turn/TurnServicing.h"
#include "chat/wire/ContentAttachment.h"
#include "chat/wire/StoredMessage.h"
#include "core/async/CancellationError.h"
#include "core/async/KeptError.h"
#include "core/async/Outcome.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QUuid>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

ConversationModel::ConversationModel(QString chatID, std::shared_ptr<ChatsServicing> chats,
                                     std::shared_ptr<TurnServicing> turns, SendContext context,
                                     ConversationOptions options, ReconnectPolicy policy,
                                     Sleeper sleep, QObject *parent)
    : QObject(parent), m_chatID(std::move(chatID)), m_isReadOnly(options.isReadOnly),
      m_context(std::move(context)), m_chats(std::move(chats)), m_turns(turns),
      m_streamer(std::move(turns), policy, std::move(sleep)), m_isNew(options.isNew),
      m_needsTitle(options.needsTitle), m_history(m_chatID, m_chats, historyHost())
{}

ConversationModel::~ConversationModel()
{
    // Stop every task before the state they use goes, whatever the members' order.
    m_stream.task.cancel();
    m_stopTask.cancel();
    m_history.cancel();
}

// --- state -------------------------------------------------------------------------------------

void ConversationModel::setContext(SendContext context)
{
    if (m_context == context)
        return;
    m_context = std::move(context);
    Q_EMIT contextChanged();
}

void ConversationModel::setOnSignal(std::function<void(const ConversationSignal &)> onSignal)
{
    m_onSignal = std::move(onSignal);
}

std::optional<QString> ConversationModel::rawContent(const QString &messageID) const
{
    // The running reply's text is read where it grows: a copy kept on every delta would make
    // the next delta copy the whole text.
    if (m_turn && m_turn->messageID == messageID)
        return m_turn->accumulator.content;
    const auto found = m_rawContent.constFind(messageID);
    if (found == m_rawContent.cend())
        return std::nullopt;
    return *found;
}

bool ConversationModel::canSend() const
{
    return m_phase.is(ConversationPhase::Kind::Idle) && !m_isReadOnly;
}

bool ConversationModel::canStartTurn() const
{
    return canSend() && !m_pendingQuestion && !m_pendingMedia;
}

bool ConversationModel::isTurnActive() const
{
    switch (m_phase.kind) {
    case ConversationPhase::Kind::Responding:
    case ConversationPhase::Kind::Reconnecting:
        return true;
    case ConversationPhase::Kind::Idle:
        return m_pendingQuestion || m_pendingMedia;
    case ConversationPhase::Kind::Loading:
    case ConversationPhase::Kind::Stopping:
        break;
    }
    return false;
}

void ConversationModel::dismissNotice()
{
    setNotice(std::nullopt);
}

std::optional<ConversationDraft> ConversationModel::takeUnsentDraft()
{
    std::optional<ConversationDraft> draft = std::exchange(m_unsentDraft, std::nullopt);
    if (draft)
        Q_EMIT unsentDraftChanged();
    return draft;
}

void ConversationModel::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void ConversationModel::setPhase(ConversationPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    Q_EMIT flagsChanged();
}

void ConversationModel::setPendingQuestion(std::optional<AgentQuestion> question)
{
    if (m_pendingQuestion == question)
        return;
    m_pendingQuestion = std::move(question);
    Q_EMIT pendingChanged();
    Q_EMIT flagsChanged();
}

void ConversationModel::setPendingMedia(std::optional<MediaPause> pause)
{
    if (m_pendingMedia == pause)
        return;
    m_pendingMedia = std::move(pause);
    Q_EMIT pendingChanged();
    Q_EMIT flagsChanged();
}

void ConversationModel::setNotice(std::optional<ConversationNotice> notice)
{
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void ConversationModel::setUnsentDraft(std::optional<ConversationDraft> draft)
{
    if (m_unsentDraft == draft)
        return;
    m_unsentDraft = std::move(draft);
    Q_EMIT unsentDraftChanged();
}

void ConversationModel::signal(ConversationSignal::Kind kind)
{
    if (m_onSignal)
        m_onSignal(ConversationSignal{kind, m_chatID});
}

// --- first load and history --------------------------------------------------------------------

ConversationHistory::Host ConversationModel::historyHost()
{
    return ConversationHistory::Host{
        .messages = m_messages,
        .rawContent = m_rawContent,
        .generation = m_generation,
        .phase = m_phase,
        .isNew = m_isNew,
        .pendingQuestion = m_pendingQuestion,
        .pendingMedia = m_pendingMedia,
        .setPhase = [this](ConversationPhase phase) { setPhase(phase); },
        .setNotice =
            [this](std::optional<ConversationNotice> notice) { setNotice(std::move(notice)); },
        .adoptChat = [this](const ChatInfo &chat) { adoptChat(chat); },
        .setPendingQuestion =
            [this](std::optional<AgentQuestion> question) {
                setPendingQuestion(std::move(question));
            },
        .setPendingMedia =
            [this](std::optional<MediaPause> pause) { setPendingMedia(std::move(pause)); },
        .attach = [this](std::stop_token stop) { return attach(stop); },
        .hasEarlierMessagesChanged = [this] { Q_EMIT hasEarlierMessagesChanged(); },
        .isLoadingEarlierChanged = [this] { Q_EMIT isLoadingEarlierChanged(); },
    };
}

void ConversationModel::load()
{
    m_history.load();
}

void ConversationModel::loadEarlier()
{
    m_history.loadEarlier();
}

void ConversationModel::adoptChat(const ChatInfo &chat)
{
    setTitle(chat.title);
    m_isNew = false;
    SendContext context = m_context;
    if (!context.projectID)
        context.projectID = chat.projectID;
    if (!context.workspaceID)
        context.workspaceID = chat.workspaceID;
    if (!context.agentID)
        context.agentID = chat.agentID;
    setContext(std::move(context));
}

// --- streaming ---------------------------------------------------------------------------------

std::optional<QString> ConversationModel::messageIDFromRunID(const QString &chatID,
                                                             const std::optional<QString> &runID)
{
    const QString prefix = chatID + u':';
    if (!runID || !runID->startsWith(prefix) || runID->size() == prefix.size())
        return std::nullopt;
    return runID->mid(prefix.size());
}

TurnAccumulator
ConversationModel::freshAccumulator(std::optional<QString> model, bool isAutoModel,
                                    std::optional<MediaArtifact::Kind> expectedMedia)
{
    TurnAccumulator accumulator;
    accumulator.model = std::move(model);
    accumulator.isAutoModel = isAutoModel;
    accumulator.expectedMedia = expectedMedia;
    return accumulator;
}

QCoro::Task<> ConversationModel::attach(std::stop_token stop)
{
    const int generation = m_generation;
    const Outcome<CurrentTurn> outcome = co_await captured(m_turns->current(m_chatID, stop));
    throwIfCancelled(outcome, stop);
    if (outcome.error) {
        setNotice(isErrorOf<AccessTokenError>(outcome.error) ? ConversationNotice::signInExpired()
                                                             : ConversationNotice::statusUnknown());
        co_return;
    }
    if (generation != m_generation || !m_phase.is(ConversationPhase::Kind::Idle))
        co_return;
    const CurrentTurn &current = *outcome.value;

    std::optional<QString> replyID;
    if (current.isLive())
        replyID =
            current.messageID ? current.messageID : messageIDFromRunID(m_chatID, current.runID);
    if (!replyID) {
        if (!m_messages.empty() && m_messages.at(m_messages.size() - 1).isStreaming())
            co_await m_history.reloadAfterTurn(std::nullopt, false, stop);
        co_return;
    }

    if (current.status == CurrentTurn::Status::AwaitingClarification) {
        if (current.pendingQuestion)
            setPendingQuestion(current.pendingQuestion);
        if (current.pendingMedia)
            setPendingMedia(current.pendingMedia);
        m_history.registerMediaModels(m_pendingMedia);
        const qsizetype row = m_messages.lastIndexOf(*replyID);
        if (row >= 0)
            setMessageState(row, ChatMessage::State{ChatMessage::State::AwaitingAnswer{}},
                            m_pendingQuestion, m_pendingMedia);
        co_return;
    }

    const qsizetype existingRow = m_messages.lastIndexOf(*replyID);
    std::optional<QString> model;
    bool isAuto = false;
    if (existingRow >= 0) {
        const ChatMessage &existing = m_messages.at(existingRow);
        if (existing.isAutoModel || existing.model == u"auto")
            isAuto = true;
        else
            model = existing.model;
    }
    TurnAccumulator accumulator = freshAccumulator(model, isAuto, std::nullopt);
    if (existingRow >= 0) {
        const ChatMessage &existing = m_messages.at(existingRow);
        if (existing.model && existing.isAutoModel)
            accumulator.apply(TurnEvent{TurnEvent::ModelSelected{*existing.model}});
    }
    if (current.lastEventID)
        accumulator.resume(
            current.partialContent.value_or(current.partialText.value_or(QString())));
    if (existingRow < 0)
        m_messages.append(
            accumulator.message(*replyID, ChatMessage::State{ChatMessage::State::Streaming{}}));
    m_turn = ActiveTurn{.messageID = *replyID, .accumulator = std::move(accumulator)};
    // A turn that runs on the server was posted, whoever posted it.
    m_turn->isPosted = true;
    setPendingQuestion(std::nullopt);
    setPendingMedia(std::nullopt);
    setPhase(ConversationPhase::responding());
    publishTurn(*m_turn, ChatMessage::State{ChatMessage::State::Streaming{}});
    startStream(Resume{current.lastEventID});
}

void ConversationModel::startStream(StreamSource source)
{
    const int generation = ++m_generation;
    m_stream.task.cancel();
    m_stream.task =
        TaskHandle::start([this, source = std::move(source), generation](std::stop_token stop) {
            return consume(source, generation, stop);
        });
}

QCoro::Task<> ConversationModel::consume(StreamSource source, int generation, std::stop_token stop)
{
    std::optional<AsyncStream<TurnUpdate>> stream;
    if (NewTurn *start = std::get_if<NewTurn>(&source)) {
        if (start->title) {
            // The turn matters more than its title: a failed rename is let go.
            throwIfCancelled(co_await captured(m_chats->renameChat(m_chatID, *start->title, stop)),
                             stop);
        }
        if (generation != m_generation)
            co_return;
        if (m_turn)
            m_turn->isPosted = true;
        stream.emplace(m_streamer.send(std::move(start->request)));
    } else {
        stream.emplace(m_streamer.attach(m_chatID, std::get<Resume>(source).since));
    }

    // The stream is dropped once read to its end, before the turn is ended here.
    const Outcome<bool> read =
        co_await captured(applyUpdates(std::move(*stream), generation, stop));
    throwIfStopped(stop);
    if (read.error && isCancellation(read.error))
        co_return;
    if (read.error)
        co_await failStream(read.error, generation, stop);
    else if (*read.value)
        co_await finishStream(generation, stop);
}

QCoro::Task<bool> ConversationModel::applyUpdates(AsyncStream<TurnUpdate> stream, int generation,
                                                  std::stop_token stop)
{
    while (std::optional<TurnUpdate> update = co_await stream.next(stop)) {
        if (generation != m_generation)
            co_return false;
        applyUpdate(*update);
    }
    co_return true;
}

void ConversationModel::applyUpdate(const TurnUpdate &update)
{
    if (!m_turn)
        return;
    ActiveTurn &turn = *m_turn;
    if (const auto *reconnecting = std::get_if<TurnUpdate::Reconnecting>(&update.value)) {
        setPhase(ConversationPhase::reconnecting(reconnecting->attempt, reconnecting->maxAttempts));
    } else if (std::holds_alternative<TurnUpdate::Reconnected>(update.value)) {
        setPhase(ConversationPhase::responding());
    } else if (std::holds_alternative<TurnUpdate::Restarted>(update.value)) {
        turn.accumulator = freshAccumulator(turn.accumulator.model, turn.accumulator.isAutoModel,
                                            turn.accumulator.expectedMedia);
    } else if (const auto *event = std::get_if<TurnUpdate::Event>(&update.value)) {
        if (std::holds_alternative<TurnEvent::Text>(event->event.value)) {
            // The shown row shares its text with the content parsed as it grows.
            m_messages.updateRow(m_messages.lastIndexOf(turn.messageID), [&turn, event] {
                turn.accumulator.apply(event->event);
                return turn.accumulator.streamingMessage(turn.messageID);
            });
            return;
        }
        turn.accumulator.apply(event->event);
        if (std::holds_alternative<TurnEvent::Started>(event->event.value))
            signal(ConversationSignal::Kind::TurnStarted);
    }
    // The callback may have changed the model; publish what the turn now is, if still there.
    if (m_turn)
        publishTurn(*m_turn, ChatMessage::State{ChatMessage::State::Streaming{}});
}

void ConversationModel::publishTurn(const ActiveTurn &turn, const ChatMessage::State &state)
{
    const qsizetype row = m_messages.lastIndexOf(turn.messageID);
    if (row < 0)
        return;
    // While streaming, each delta costs what it adds, however long the reply and the history:
    // the accumulator parses its content delta by delta, and the row shares its text with it,
    // so comparing the two costs nothing (a row rebuilt for a text delta is not compared at all).
    if (state.is<ChatMessage::State::Streaming>()) {
        m_messages.replace(row, turn.accumulator.streamingMessage(turn.messageID));
        return;
    }
    ChatMessage message = turn.accumulator.message(turn.messageID, state);
    // Kept for copying. A reply with nothing in it to take out is its shown text: that one is
    // shared, so a long reply is not held twice once it ends.
    const QString &content = turn.accumulator.content;
    m_rawContent.insert(turn.messageID, message.text == content ? message.text : content);
    m_messages.replace(row, std::move(message));
}

ConversationModel::ActiveTurn ConversationModel::takeTurn()
{
    ActiveTurn turn = *std::exchange(m_turn, std::nullopt);
    m_rawContent.insert(turn.messageID, turn.accumulator.content);
    return turn;
}

void ConversationModel::setMessageState(qsizetype row, ChatMessage::State state,
                                        std::optional<AgentQuestion> question,
                                        std::optional<MediaPause> media)
{
    ChatMessage message = m_messages.at(row);
    message.state = std::move(state);
    message.question = std::move(question);
    message.mediaPause = std::move(media);
    m_messages.replace(row, std::move(message));
}

// --- sending and answering ---------------------------------------------------------------------

void ConversationModel::send(const QString &text, const std::vector<UploadedFile> &files)
{
    if (m_pendingQuestion || m_pendingMedia) {
        answer(text, files);
        return;
    }
    const QString trimmed = text.trimmed();
    if (!canSend() || (trimmed.isEmpty() && files.empty()))
        return;
    m_excludedMediaModels.clear();
    startTurn(trimmed, files, std::nullopt, std::nullopt);
}

void ConversationModel::answer(const QString &text, const std::vector<UploadedFile> &files)
{
    const QString trimmed = text.trimmed();
    if (!canSend() || (!m_pendingQuestion && !m_pendingMedia))
        return;
    if (trimmed.isEmpty() && files.empty())
        return;
    if (m_pendingQuestion && !m_pendingQuestion->allowsFreeText &&
        !m_pendingQuestion->options.contains(trimmed)) {
        setNotice(ConversationNotice::optionRequired());
        return;
    }
    if (!m_pendingQuestion && m_pendingMedia &&
        m_pendingMedia->kind == MediaPause::Kind::InputRequest && !files.empty()) {
        if (const std::optional<QString> problem =
                ConversationNotice::mediaAnswerProblem(trimmed, files, m_pendingMedia->need())) {
            setNotice(ConversationNotice::invalidAnswer(*problem));
            setUnsentDraft(ConversationDraft{trimmed, files});
            return;
        }
    }
    startTurn(trimmed, files, m_pendingQuestion, m_pendingMedia);
}

void ConversationModel::retry(const QString &messageID, const std::optional<QString> &excludedModel)
{
    if (!canStartTurn())
        return;
    const qsizetype row = m_messages.firstIndexOf(messageID);
    if (row < 0)
        return;
    const std::optional<qsizetype> prompt = promptMessage(row);
    if (!prompt)
        return;
    m_excludedMediaModels.clear();
    if (excludedModel)
        m_excludedMediaModels.append(*excludedModel);
    const ChatMessage &message = m_messages.at(*prompt);
    const std::vector<UploadedFile> files = OutgoingTurn::resentFiles(message);
    const QString text = message.text;
    startTurn(text, files, std::nullopt, std::nullopt);
}

std::optional<qsizetype> ConversationModel::promptMessage(qsizetype index) const
{
    for (qsizetype row = index - 1; row >= 0; --row) {
        const ChatMessage &message = m_messages.at(row);
        if (message.role == ChatMessage::Role::Assistant || message.pauseReply)
            continue;
        if (ConversationHistory::answeredPause(m_messages, row))
            continue;
        if (!message.text.isEmpty() || !message.attachments.empty())
            return row;
        return std::nullopt;
    }
    return std::nullopt;
}

TurnMessage ConversationModel::turnMessage(const ChatMessage &message) const
{
    const StoredMessage::Role role = message.role == ChatMessage::Role::User
                                         ? StoredMessage::Role::User
                                         : StoredMessage::Role::Assistant;
    return TurnMessage{role, rawContent(message.id).value_or(message.text)};
}

std::vector<TurnMessage> ConversationModel::requestMessages() const
{
    std::vector<TurnMessage> messages;
    messages.reserve(m_messages.all().size());
    for (const ChatMessage &message : m_messages.all())
        messages.push_back(turnMessage(message));
    return messages;
}

std::optional<QString> ConversationModel::titleFromText(const QString &text)
{
    static const QList<QChar> breaks{u'\n',         u'\v',         u'\f',        u'\r',
                                     QChar(0x0085), QChar(0x2028), QChar(0x2029)};
    QString first;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !breaks.contains(text[at]))
            continue;
        if (at > start) {
            first = text.mid(start, at - start);
            break;
        }
        start = at + 1;
    }
    // At most 60 characters as the user sees them, never half a character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    int count = 0;
    qsizetype end = first.size();
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == 60) {
            end = graphemes.position();
            break;
        }
    }
    const QString title = first.left(end).trimmed();
    if (title.isEmpty())
        return std::nullopt;
    return title;
}

void ConversationModel::startTurn(const QString &text, const std::vector<UploadedFile> &files,
                                  const std::optional<AgentQuestion> &question,
                                  const std::optional<MediaPause> &media)
{
    OutgoingTurn outgoing = OutgoingTurn::build(
        m_chatID, m_context, m_excludedMediaModels, requestMessages(),
        OutgoingTurn::Input{.text = text, .files = files, .question = question, .media = media},
        newUUID);
    const QString requestID = outgoing.request.requestID;

    std::optional<QString> answeredMessageID;
    if (outgoing.request.metadata.interruptID && !m_messages.empty() &&
        m_messages.at(m_messages.size() - 1).state.is<ChatMessage::State::AwaitingAnswer>()) {
        const qsizetype last = m_messages.size() - 1;
        answeredMessageID = m_messages.at(last).id;
        setMessageState(last, ChatMessage::State{ChatMessage::State::Complete{}}, std::nullopt,
                        std::nullopt);
    }

    const QString userMessageID = outgoing.userMessage.id;
    m_rawContent.insert(userMessageID, outgoing.request.messages.back().content);

    const bool isAuto = m_context.model == u"auto";
    TurnAccumulator accumulator =
        freshAccumulator(isAuto ? std::nullopt : std::optional<QString>(m_context.model), isAuto,
                         outgoing.expectedMedia);
    m_messages.append(std::move(outgoing.userMessage));
    m_messages.append(
        accumulator.message(requestID, ChatMessage::State{ChatMessage::State::Streaming{}}));
    m_turn = ActiveTurn{.messageID = requestID,
                        .userMessageID = userMessageID,
                        .accumulator = std::move(accumulator),
                        .draft = ConversationDraft{text, files},
                        .answeredQuestion = question,
                        .answeredMedia = media,
                        .answeredMessageID = answeredMessageID};
    setPendingQuestion(std::nullopt);
    setPendingMedia(std::nullopt);
    setNotice(std::nullopt);
    setUnsentDraft(std::nullopt);
    setPhase(ConversationPhase::responding());
    m_isNew = false;
    std::optional<QString> title;
    if (m_needsTitle) {
        title = titleFromText(text);
        m_needsTitle = false;
    }
    startStream(NewTurn{std::move(title), std::move(outgoing.request)});
}

// --- end, stop and recovery --------------------------------------------------------------------

QCoro::Task<> ConversationModel::finishStream(int generation, std::stop_token stop)
{
    if (generation != m_generation || !m_turn)
        co_return;
    // The ending task stays in the box until another replaces it: it is this very task. The turn
    // (the whole reply as it came) is let go before the reload is awaited.
    const std::optional<QString> reloadAround = settleTurn(takeTurn());
    signal(ConversationSignal::Kind::TurnFinished);
    if (!reloadAround) {
        co_await m_history.reloadAfterTurn(std::nullopt, true, stop);
        co_await attach(stop);
        co_return;
    }
    co_await m_history.reloadAfterTurn(*reloadAround, true, stop);
}

std::optional<QString> ConversationModel::settleTurn(const ActiveTurn &turn)
{
    setPhase(ConversationPhase::idle());
    const TurnAccumulator &accumulator = turn.accumulator;
    const std::optional<TurnEnd> &end = accumulator.end;

    if (end && (std::holds_alternative<TurnEnd::Accepted>(end->value) ||
                std::holds_alternative<TurnEnd::Duplicate>(end->value))) {
        m_messages.removeIDs({turn.messageID});
        return std::nullopt;
    }
    if (end && std::holds_alternative<TurnEnd::AwaitingConfirmation>(end->value)) {
        publishTurn(turn, ChatMessage::State{ChatMessage::State::Complete{}});
        setNotice(ConversationNotice::awaitingConfirmation());
    } else if (end && std::holds_alternative<TurnEnd::Cancelled>(end->value)) {
        publishTurn(turn, ChatMessage::State{ChatMessage::State::Cancelled{}});
    } else if (accumulator.question || accumulator.mediaPause) {
        setPendingQuestion(accumulator.question);
        setPendingMedia(accumulator.mediaPause);
        m_history.registerMediaModels(m_pendingMedia);
        publishTurn(turn, ChatMessage::State{ChatMessage::State::AwaitingAnswer{}});
    } else if (accumulator.failure) {
        publishTurn(turn, ChatMessage::State{ChatMessage::State::Failed{accumulator.failure}});
        setNotice(ConversationNotice::turnFailed(*accumulator.failure));
    } else {
        publishTurn(turn, ChatMessage::State{ChatMessage::State::Complete{}});
    }
    return accumulator.serverMessageID.value_or(turn.messageID);
}

QCoro::Task<> ConversationModel::failStream(std::exception_ptr error, int generation,
                                            std::stop_token stop)
{
    if (generation != m_generation || !m_turn)
        co_return;
    const ActiveTurn turn = takeTurn();
    setPhase(ConversationPhase::idle());

    std::optional<TurnRefusal> refusal;
    bool signedOut = false;
    bool connectionLost = false;
    try {
        std::rethrow_exception(error);
    } catch (const TurnRefusal &refused) {
        refusal = refused;
    } catch (const AccessTokenError &) {
        signedOut = true;
    } catch (const APIError &apiError) {
        connectionLost = apiError.connectionFailure().has_value();
    } catch (...) {
    }

    if (refusal) {
        rollBackTurn(turn);
        setNotice(ConversationNotice::fromRefusal(*refusal));
        if (std::holds_alternative<TurnRefusal::ChatBusy>(refusal->value)) {
            co_await attach(stop);
            co_return;
        }
        const bool questionClosed =
            std::holds_alternative<TurnRefusal::InterruptNotFound>(refusal->value) ||
            std::holds_alternative<TurnRefusal::InterruptAlreadyResolved>(refusal->value) ||
            std::holds_alternative<TurnRefusal::PauseExpired>(refusal->value);
        if (!questionClosed)
            co_return;
        setPendingQuestion(std::nullopt);
        setPendingMedia(std::nullopt);
        if (turn.answeredMessageID) {
            const qsizetype row = m_messages.lastIndexOf(*turn.answeredMessageID);
            if (row >= 0)
                setMessageState(row, ChatMessage::State{ChatMessage::State::Complete{}},
                                std::nullopt, std::nullopt);
        }
        co_await m_history.reloadAfterTurn(std::nullopt, true, stop);
        co_await attach(stop);
        co_return;
    }
    if (signedOut) {
        const ConversationNotice notice = ConversationNotice::signInExpired();
        if (turn.accumulator.isAdmitted)
            publishTurn(turn, ChatMessage::State{ChatMessage::State::Failed{notice.message}});
        else
            rollBackTurn(turn);
        setNotice(notice);
        co_return;
    }
    if (connectionLost) {
        const ConversationNotice notice =
            ConversationNotice::connectionLost(turn.accumulator.isAdmitted);
        publishTurn(turn, ChatMessage::State{ChatMessage::State::Failed{notice.message}});
        setNotice(notice);
        signal(ConversationSignal::Kind::TurnFinished);
        co_return;
    }
    const ConversationNotice notice = ConversationNotice::fromError(error);
    publishTurn(turn, ChatMessage::State{ChatMessage::State::Failed{notice.message}});
    setNotice(notice);
    signal(ConversationSignal::Kind::TurnFinished);
}

void ConversationModel::withdrawTurn(const ActiveTurn &turn)
{
    QStringList ids{turn.messageID};
    if (turn.userMessageID)
        ids.append(*turn.userMessageID);
    m_messages.removeIDs(ids);
    for (const QString &id : std::as_const(ids))
        m_rawContent.remove(id);
    setUnsentDraft(turn.draft);
}

void ConversationModel::rollBackTurn(const ActiveTurn &turn)
{
    withdrawTurn(turn);
    setPendingQuestion(turn.answeredQuestion);
    setPendingMedia(turn.answeredMedia);
    if (!turn.answeredMessageID)
        return;
    const qsizetype row = m_messages.lastIndexOf(*turn.answeredMessageID);
    if (row >= 0)
        setMessageState(row, ChatMessage::State{ChatMessage::State::AwaitingAnswer{}},
                        turn.answeredQuestion, turn.answeredMedia);
}

void ConversationModel::stop()
{
    if (!isTurnActive())
        return;
    const int generation = ++m_generation;
    m_stream.task.cancel();
    m_stream.task = TaskHandle();
    if (m_turn) {
        const ActiveTurn turn = takeTurn();
        if (turn.isPosted) {
            publishTurn(turn, ChatMessage::State{ChatMessage::State::Cancelled{}});
        } else {
            // Stopped before the request went out (while the chat was being renamed): nothing
            // reached the server, so the text goes back to the composer instead of vanishing.
            withdrawTurn(turn);
            if (turn.answeredMessageID) {
                const qsizetype row = m_messages.lastIndexOf(*turn.answeredMessageID);
                if (row >= 0)
                    setMessageState(row, ChatMessage::State{ChatMessage::State::Cancelled{}},
                                    std::nullopt, std::nullopt);
            }
        }
    } else if (!m_messages.empty() && m_messages.at(m_messages.size() - 1)
                                          .state.is<ChatMessage::State::AwaitingAnswer>()) {
        setMessageState(m_messages.size() - 1, ChatMessage::State{ChatMessage::State::Cancelled{}},
                        std::nullopt, std::nullopt);
    }
    setPhase(ConversationPhase::stopping());
    m_stopTask = TaskHandle::start(
        [this, generation](std::stop_token stop) { return completeStop(generation, stop); });
}

QCoro::Task<> ConversationModel::completeStop(int generation, std::stop_token stop)
{
    const Outcome<bool> cancel = co_await captured(m_turns->cancel(m_chatID, stop));
    throwIfCancelled(cancel, stop);
    const bool requestFailed = cancel.error != nullptr;
    if (generation != m_generation || !m_phase.is(ConversationPhase::Kind::Stopping))
        co_return;
    setPhase(ConversationPhase::idle());
    setPendingQuestion(std::nullopt);
    setPendingMedia(std::nullopt);
    signal(ConversationSignal::Kind::TurnFinished);
    if (requestFailed) {
        // The server may never have heard the stop: say so, and look whether the turn runs on.
        setNotice(ConversationNotice::stopUnconfirmed());
    }
    co_await m_history.reloadAfterTurn(std::nullopt, false, stop);
    if (requestFailed)
        co_await attach(stop);
}

} // namespace velmorix::chat
