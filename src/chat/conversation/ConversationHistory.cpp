#include "chat/conversation/ConversationHistory.h"

#include "chat/conversation/ConversationMessages.h"
#include "chat/library/ChatsServicing.h"
#include "chat/wire/StoredMessage.h"
#include "core/async/CancellationError.h"
#include "core/async/Outcome.h"
#include "core/net/APIError.h"

#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// The request's own lower-case form of a UUID, as the server writes the ids of stored files.
bool isUUIDText(const QString &text)
{
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

QString normalisedAnswer(const QString &text)
{
    return text.trimmed().toLower();
}

constexpr int notFoundStatus = 404;
constexpr int conflictStatus = 409;

std::optional<int> serverStatus(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        if (const ServerError *server = apiError.serverError())
            return server->status;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

ConversationHistory::ConversationHistory(QString chatID, std::shared_ptr<ChatsServicing> chats,
                                         Host host)
    : m_chatID(std::move(chatID)), m_chats(std::move(chats)), m_host(std::move(host))
{}

ConversationHistory::~ConversationHistory()
{
    cancel();
}

void ConversationHistory::cancel()
{
    m_earlierTask.cancel();
    m_loadTask.cancel();
}

void ConversationHistory::setHasEarlierMessages(bool value)
{
    if (m_hasEarlierMessages == value)
        return;
    m_hasEarlierMessages = value;
    m_host.hasEarlierMessagesChanged();
}

void ConversationHistory::setIsLoadingEarlier(bool value)
{
    if (m_isLoadingEarlier == value)
        return;
    m_isLoadingEarlier = value;
    m_host.isLoadingEarlierChanged();
}

QCoro::Task<std::optional<ChatHistoryPage>>
ConversationHistory::fetchLatestPage(std::stop_token stop)
{
    Outcome<ChatHistoryPage> page =
        co_await captured(m_chats->chat(m_chatID, pageSize, std::nullopt, stop));
    throwIfCancelled(page, stop);
    if (!page.error)
        co_return std::optional<ChatHistoryPage>(std::move(*page.value));
    // A chat the server does not know has no history yet. A refused sign-in is no such thing:
    // it passes on, so that an expired session never shows as an empty chat.
    if (serverStatus(page.error) == notFoundStatus)
        co_return std::nullopt;
    std::rethrow_exception(page.error);
}

void ConversationHistory::load()
{
    if (!m_host.phase.is(ConversationPhase::Kind::Idle))
        return;
    m_host.setNotice(std::nullopt);
    if (m_host.isNew)
        return;
    m_host.setPhase(ConversationPhase::loading());
    m_loadTask = TaskHandle::start([this](std::stop_token stop) { return runLoad(stop); });
}

QCoro::Task<> ConversationHistory::runLoad(std::stop_token stop)
{
    const int generation = m_host.generation;
    const Outcome<std::optional<ChatHistoryPage>> page = co_await captured(fetchLatestPage(stop));
    throwIfCancelled(page, stop);
    if (generation != m_host.generation || !m_host.phase.is(ConversationPhase::Kind::Loading))
        co_return;
    m_host.setPhase(ConversationPhase::idle());
    if (page.error) {
        m_host.setNotice(ConversationNotice::fromError(page.error));
        co_return;
    }
    if (*page.value)
        applyPage(**page.value, true);
    co_await m_host.attach(stop);
}

void ConversationHistory::loadEarlier()
{
    if (!m_hasEarlierMessages || m_isLoadingEarlier || !m_earlierCursor)
        return;
    setIsLoadingEarlier(true);
    m_earlierTask = TaskHandle::start([this, cursor = m_earlierCursor](std::stop_token stop) {
        return runLoadEarlier(cursor, stop);
    });
}

QCoro::Task<> ConversationHistory::runLoadEarlier(std::optional<QString> cursor,
                                                  std::stop_token stop)
{
    const int frontEpoch = m_frontEpoch;
    const Outcome<ChatHistoryPage> page =
        co_await captured(m_chats->chat(m_chatID, pageSize, cursor, stop));
    // Only the owner cancels the task, and only when it is going away.
    throwIfCancelled(page, stop);
    if (!page.error) {
        // A newer page replaced the front meanwhile: this page no longer adjoins what is shown,
        // and putting it in front would leave a gap. The cursor of the new front stays.
        if (frontEpoch == m_frontEpoch && m_earlierCursor == cursor) {
            std::vector<ChatMessage> older;
            for (ChatMessage &message : messagesFromPage(page.value->messages, false)) {
                if (!m_host.messages.contains(message.id))
                    older.push_back(std::move(message));
            }
            m_host.messages.prepend(std::move(older));
            updatePauseReplies();
            m_earlierCursor = page.value->nextCursor;
            setHasEarlierMessages(page.value->hasMore && page.value->nextCursor.has_value());
        }
        setIsLoadingEarlier(false);
        co_return;
    }
    if (serverStatus(page.error) != conflictStatus) {
        m_host.setNotice(ConversationNotice::fromError(page.error));
        setIsLoadingEarlier(false);
        co_return;
    }
    // The cursor no longer names a place in the history: start over from the newest end.
    m_earlierCursor.reset();
    setHasEarlierMessages(false);
    if (m_host.phase.is(ConversationPhase::Kind::Idle)) {
        const Outcome<std::optional<ChatHistoryPage>> latest =
            co_await captured(fetchLatestPage(stop));
        throwIfCancelled(latest, stop);
        if (latest.value && *latest.value && m_host.phase.is(ConversationPhase::Kind::Idle)) {
            m_host.messages.assign({});
            applyPage(**latest.value, true);
        }
    }
    setIsLoadingEarlier(false);
}

void ConversationHistory::applyPage(const ChatHistoryPage &page, bool isLive)
{
    m_host.adoptChat(page.chat);

    ConversationMessages &shownMessages = m_host.messages;
    std::vector<ChatMessage> converted = messagesFromPage(page.messages, isLive);
    const qsizetype keptFront =
        converted.empty() ? -1 : shownMessages.firstIndexOf(converted.front().id);
    if (keptFront > 0) {
        // Older messages in front stay, and so does the cursor of the earliest of them.
        std::vector<ChatMessage> all(shownMessages.all().begin(),
                                     shownMessages.all().begin() + keptFront);
        std::move(converted.begin(), converted.end(), std::back_inserter(all));
        shownMessages.assign(std::move(all));
    } else {
        shownMessages.assign(std::move(converted));
        ++m_frontEpoch;
        m_earlierCursor = page.nextCursor;
        setHasEarlierMessages(page.hasMore && page.nextCursor.has_value());
    }

    QSet<QString> shown;
    for (const ChatMessage &message : shownMessages.all())
        shown.insert(message.id);
    m_host.rawContent.removeIf(
        [&shown](const auto &entry) { return !shown.contains(entry.key()); });
    updatePauseReplies();
    restorePending();
}

std::vector<ChatMessage>
ConversationHistory::messagesFromPage(const std::vector<StoredMessage> &stored, bool isLive)
{
    qsizetype lastAssistant = -1;
    for (qsizetype index = 0; index < qsizetype(stored.size()); ++index) {
        if (stored[std::size_t(index)].role == StoredMessage::Role::Assistant)
            lastAssistant = index;
    }
    QSet<QString> ids;
    std::vector<ChatMessage> messages;
    messages.reserve(stored.size());
    for (qsizetype index = 0; index < qsizetype(stored.size()); ++index) {
        const StoredMessage &entry = stored[std::size_t(index)];
        ChatMessage message =
            ChatMessage::fromStored(entry, u"local-"_s + newUUID(), index == lastAssistant, isLive);
        if (ids.contains(message.id))
            message.id += u'#' + QString::number(index);
        ids.insert(message.id);
        m_host.rawContent.insert(message.id, entry.content);
        messages.push_back(std::move(message));
    }
    return messages;
}

void ConversationHistory::updatePauseReplies()
{
    ConversationMessages &messages = m_host.messages;
    for (qsizetype index = 1; index < messages.size(); ++index) {
        if (messages.at(index).role != ChatMessage::Role::User)
            continue;
        std::optional<ChatMessage::PauseReply> reply = pauseReply(index);
        if (!reply || reply == messages.at(index).pauseReply)
            continue;
        ChatMessage message = messages.at(index);
        message.pauseReply = std::move(reply);
        messages.replace(index, std::move(message));
    }
}

std::optional<ChatMessage::PauseReply> ConversationHistory::pauseReply(qsizetype index) const
{
    const ChatMessage &message = m_host.messages.at(index);
    const std::optional<ChatMessage::PauseReply> unchanged = message.pauseReply;
    if (!message.attachments.empty())
        return unchanged;
    const std::optional<PauseState> pause = answeredPause(m_host.messages, index);
    if (!pause || !pause->answer)
        return unchanged;
    const QString kind = QString(pause->kind).replace(u'-', u'_');
    const QString &answer = *pause->answer;
    if (kind == u"media_model_select") {
        const auto label = m_mediaModelLabels.constFind(answer);
        if (label == m_mediaModelLabels.cend())
            return unchanged;
        return ChatMessage::PauseReply{ChatMessage::PauseReply::Model{answer, *label}};
    }
    if (kind == u"media_input_request") {
        if (isUUIDText(answer) || answer.startsWith(u"__"))
            return ChatMessage::PauseReply{ChatMessage::PauseReply::File{}};
    }
    return unchanged;
}

std::optional<PauseState> ConversationHistory::answeredPause(const ConversationMessages &messages,
                                                             qsizetype index)
{
    if (index <= 0 || index >= messages.size())
        return std::nullopt;
    const ChatMessage &before = messages.at(index - 1);
    if (before.role != ChatMessage::Role::Assistant || !before.pause || !before.pause->answer)
        return std::nullopt;
    if (normalisedAnswer(*before.pause->answer) != normalisedAnswer(messages.at(index).text))
        return std::nullopt;
    return before.pause;
}

void ConversationHistory::restorePending()
{
    ConversationMessages &messages = m_host.messages;
    if (messages.empty() || messages.at(messages.size() - 1).role != ChatMessage::Role::Assistant ||
        !messages.at(messages.size() - 1).state.is<ChatMessage::State::AwaitingAnswer>()) {
        m_host.setPendingQuestion(std::nullopt);
        m_host.setPendingMedia(std::nullopt);
        return;
    }
    const qsizetype last = messages.size() - 1;
    ChatMessage message = messages.at(last);
    const std::optional<PauseState> &pause = message.pause;
    const std::optional<AgentQuestion> &pendingQuestion = m_host.pendingQuestion;
    const std::optional<MediaPause> &pendingMedia = m_host.pendingMedia;
    if (pendingQuestion && (!pause || pause->interruptID == pendingQuestion->interruptID))
        message.question = pendingQuestion;
    else
        m_host.setPendingQuestion(message.question);
    if (pendingMedia && (!pause || pause->interruptID == pendingMedia->interruptID))
        message.mediaPause = pendingMedia;
    else
        m_host.setPendingMedia(std::nullopt);
    messages.replace(last, std::move(message));
}

QCoro::Task<> ConversationHistory::reloadAfterTurn(std::optional<QString> expectedID, bool isLive,
                                                   std::stop_token stop)
{
    const int generation = m_host.generation;
    const Outcome<std::optional<ChatHistoryPage>> outcome =
        co_await captured(fetchLatestPage(stop));
    throwIfCancelled(outcome, stop);
    // Without a page the published reply stays as it is.
    if (!outcome.value || !*outcome.value || generation != m_host.generation ||
        !m_host.phase.is(ConversationPhase::Kind::Idle))
        co_return;
    const ChatHistoryPage &page = **outcome.value;
    if (expectedID) {
        const StoredMessage *stored = nullptr;
        for (const StoredMessage &message : page.messages) {
            if (message.id == expectedID) {
                stored = &message;
                break;
            }
        }
        if (!stored || stored->status == u"in_progress")
            co_return;
    }
    applyPage(page, isLive);
}

void ConversationHistory::registerMediaModels(const std::optional<MediaPause> &pause)
{
    if (!pause)
        return;
    for (const MediaModelChoice &choice : pause->models())
        m_mediaModelLabels.insert(choice.id, choice.label);
}

} // namespace velmorix::chat
