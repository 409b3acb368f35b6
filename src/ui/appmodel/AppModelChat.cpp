// The app model's chats: opening, new chats and agent chats, sending, the conversation's signals
// and what the conversation pane reads of them (notice, question, flags, suggestions).
#include "chat/conversation/ConversationMessages.h"
#include "chat/conversation/ConversationModel.h"
#include "chat/conversation/MediaService.h"
#include "chat/library/ChatLibraryModel.h"
#include "chat/library/ChatListModel.h"
#include "chat/library/ChatsService.h"
#include "chat/library/FilesService.h"
#include "chat/turn/TurnService.h"
#include "chat/wire/ChatAgent.h"
#include "core/account/SessionUser.h"
#include "core/async/AssignNotifying.h"
#include "core/async/CancellationError.h"
#include "ui/appmodel/AppModel.h"
#include "ui/appmodel/AttachmentUploads.h"
#include "ui/appmodel/PromptSuggestions.h"
#include "ui/composer/ComposerController.h"
#include "ui/conversation/ChatSummary.h"
#include "ui/conversation/ConversationPresenter.h"
#include "ui/conversation/MediaLibrary.h"
#include "ui/conversation/MediaQuestion.h"
#include "ui/shell/AppSection.h"
#include "ui/shell/Greeting.h"
#include "ui/shell/SectionRegistry.h"
#include "ui/shell/SidebarModel.h"

#include <QtCore/QTimeZone>
#include <QtQml/QJSEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

// --- the conversation and its pane -----------------------------------------------------------

std::unique_ptr<chat::ConversationModel>
AppModel::makeConversation(const QString &chatID, const chat::SendContext &context,
                           chat::ConversationOptions options)
{
    return std::make_unique<chat::ConversationModel>(chatID, m_stack->chats, m_stack->turns,
                                                     context, options, chat::ReconnectPolicy{},
                                                     m_dependencies.sleep);
}

void AppModel::setConversation(std::unique_ptr<chat::ConversationModel> conversation)
{
    if (conversation) {
        QJSEngine::setObjectOwnership(conversation.get(), QJSEngine::CppOwnership);
        conversation->setOnSignal([this](const chat::ConversationSignal &signal) {
            m_sessionTasks.run(
                [this, signal](std::stop_token stop) { return afterSignal(signal, stop); });
        });
    }
    // The old chat's loading must not resume into a conversation that is going.
    m_chatLoad.cancel();
    m_chatLoad = TaskHandle();
    std::unique_ptr<ConversationPresenter> presenter;
    if (conversation) {
        ConversationPresenter::Inputs inputs;
        inputs.frames = m_frames;
        inputs.links = m_dependencies.links;
        if (m_stack && m_mediaLibrary) {
            inputs.bridge = MediaBridge{
                .content = mediaContent(),
                .videoStatus =
                    [media = m_stack->media](QString predictionID, std::stop_token stop) {
                        return media->videoStatus(std::move(predictionID), std::move(stop));
                    },
                // Generating media again waits for its own place in the pane.
                .retry = {},
            };
        }
        presenter = std::make_unique<ConversationPresenter>(conversation.get(), std::move(inputs));
        QJSEngine::setObjectOwnership(presenter.get(), QJSEngine::CppOwnership);
    }
    // The views let go of the old ones before they are deleted, at the end of this function,
    // the presenter before the conversation it reads.
    const std::unique_ptr<chat::ConversationModel> previous =
        std::exchange(m_conversation, std::move(conversation));
    const std::unique_ptr<ConversationPresenter> previousPresenter =
        std::exchange(m_presenter, std::move(presenter));
    if (previous || m_conversation)
        Q_EMIT conversationChanged();
}

MediaBridge::Content AppModel::mediaContent() const
{
    // Held weakly: a card may outlive the session's cache; its loads then end as cancelled.
    return [library = std::weak_ptr<MediaLibrary>(m_mediaLibrary)](
               QString key, std::optional<QString> contentType) {
        if (const auto held = library.lock())
            return held->content(std::move(key), std::move(contentType));
        return MediaContent{std::move(key), std::move(contentType), {}, {}};
    };
}

void AppModel::editSendContext(const std::function<void(chat::SendContext &)> &edit)
{
    if (!m_conversation)
        return;
    chat::SendContext context = m_conversation->context();
    edit(context);
    m_conversation->setContext(std::move(context));
}

void AppModel::followConversation()
{
    refreshDerived();
    if (!m_conversation)
        return;
    using Model = chat::ConversationModel;
    for (auto signal : {&Model::titleChanged, &Model::phaseChanged, &Model::flagsChanged,
                        &Model::hasEarlierMessagesChanged, &Model::pendingChanged,
                        &Model::noticeChanged, &Model::contextChanged}) {
        connect(m_conversation.get(), signal, this, &AppModel::refreshDerived);
    }
    // Whenever the conversation hands a send back (a stop before it was posted, say), the
    // composer gets it, not only right after the send.
    connect(m_conversation.get(), &Model::unsentDraftChanged, this, &AppModel::takeBackUnsentDraft);
    auto *messages = m_conversation->messageList();
    // Whether the chat has messages decides the suggestions and the home button; only the count
    // matters, so the rows' own changes are not followed.
    connect(messages, &QAbstractItemModel::rowsInserted, this, &AppModel::refreshDerived);
    connect(messages, &QAbstractItemModel::rowsRemoved, this, &AppModel::refreshDerived);
    connect(messages, &QAbstractItemModel::modelReset, this, &AppModel::refreshDerived);
}

void AppModel::followLibrary()
{
    refreshDerived();
    feedSidebar();
    permitSections();
    if (!m_library)
        return;
    connect(m_library.get(), &chat::ChatLibraryModel::accessChanged, this,
            &AppModel::permitSections);
    connect(m_library.get(), &chat::ChatLibraryModel::userChanged, this, &AppModel::permitSections);
    using Library = chat::ChatLibraryModel;
    for (auto signal : {&Library::noticeChanged, &Library::agentsChanged, &Library::modelsChanged,
                        &Library::userChanged, &Library::accessChanged,
                        &Library::maskingFailureChanged, &Library::selectedModelChanged}) {
        connect(m_library.get(), signal, this, &AppModel::refreshDerived);
    }
    auto *chats = m_library->chatList();
    connect(chats, &chat::ChatListModel::chatsChanged, this, &AppModel::feedSidebar);
    connect(chats, &QAbstractItemModel::dataChanged, this, &AppModel::feedSidebar);
    connect(m_library.get(), &Library::agentsChanged, this, &AppModel::feedSidebar);
}

void AppModel::permitSections()
{
    // The rail offers what the organisation's features and the user's role allow, of what has
    // landed; nothing before sign-in.
    QSet<QString> ids;
    if (m_library) {
        std::optional<QString> role;
        if (m_library->user())
            role = m_library->user()->role;
        for (const AppSection &section :
             AppSection::visible(m_library->access(), role, AppSection::enabledIDs())) {
            ids.insert(section.id);
        }
    }
    m_sections->setPermittedIDs(std::move(ids));
}

void AppModel::feedSidebar()
{
    std::vector<ChatSummary> summaries;
    if (m_library) {
        const std::vector<chat::ChatAgent> agents = m_library->allAgents();
        summaries.reserve(m_library->chats().size());
        for (const chat::ChatInfo &chat : m_library->chats())
            summaries.push_back(chatSummary(chat, agents));
    }
    m_sidebar->setChats(std::move(summaries));
}

void AppModel::refreshDerived()
{
    assignNotifying(m_notice, computeNotice(), this, &AppModel::conversationNoticeChanged);
    assignNotifying(m_question, computeQuestion(), this, &AppModel::pendingQuestionChanged);
    ConversationFlags flags;
    if (m_conversation) {
        flags.hasEarlier = m_conversation->hasEarlierMessages();
        flags.isLoading = m_conversation->phase().is(chat::ConversationPhase::Kind::Loading);
        flags.isRunning = m_conversation->isTurnActive();
    }
    assignNotifying(m_flags, flags, this, &AppModel::conversationFlagsChanged);
    // Local work does not run yet, so the folder chip is never offered.
    assignNotifying(
        m_suggestions,
        ui::promptSuggestions(m_pendingAgentID.has_value(), false, m_chatHostSectionID.has_value()),
        this, &AppModel::promptSuggestionsChanged);
    if (m_composer)
        m_composer->reload();
    reconsiderVoiceMode();
    const QString title = chatTitle();
    const QString empty = emptyTitle();
    if (std::exchange(m_shownTitles, std::pair(title, empty)) != std::pair(title, empty))
        Q_EMIT chatTitleChanged();
}

QString AppModel::computeNotice() const
{
    NoticeSources sources;
    if (m_conversation) {
        if (m_conversation->notice())
            sources.conversationNotice = m_conversation->noticeText();
        sources.phaseStatus = m_conversation->phase().statusText();
    }
    sources.isUploading = m_uploads->isUploading();
    // Requests for permission and the paused state come with local work and screen control.
    if (m_library && m_library->notice())
        sources.libraryNotice = m_library->noticeText();
    return noticeFor(sources);
}

QString AppModel::noticeFor(const NoticeSources &sources)
{
    if (sources.conversationNotice)
        return *sources.conversationNotice;
    if (sources.phaseStatus)
        return *sources.phaseStatus;
    if (sources.isUploading)
        return u"Загружаем файл…"_s;
    if (sources.hasPermissionRequests)
        return u"Агент ждёт разрешения — ответ в панели «Ход работы»."_s;
    if (sources.needsSystemPermission)
        return u"Ассистенту нужно разрешение системы — подробности в панели «Ход работы»."_s;
    if (sources.isPaused)
        return u"Ассистент на паузе: вы взяли управление. Чтобы он продолжил, нажмите "
               u"«Продолжить» у рамки окна или вверху экрана."_s;
    return sources.libraryNotice.value_or(QString());
}

std::optional<PendingQuestion> AppModel::computeQuestion() const
{
    if (!m_conversation)
        return std::nullopt;
    if (const auto &question = m_conversation->pendingQuestion()) {
        PendingQuestion card;
        card.id = question->interruptID;
        card.prompt = question->prompt;
        card.options = question->options;
        card.allowsFreeText = question->allowsFreeText;
        card.kind.value = PendingQuestion::Kind::Question{};
        return card;
    }
    if (const auto &pause = m_conversation->pendingMedia()) {
        MediaPreview preview;
        if (m_mediaLibrary) {
            preview = [content = mediaContent()](QString fileID) {
                return content(std::move(fileID), std::nullopt);
            };
        }
        return ui::pendingQuestion(*pause, preview);
    }
    return std::nullopt;
}

QVariant AppModel::pendingQuestionValue() const
{
    return m_question ? QVariant::fromValue(*m_question) : QVariant();
}

QVariantList AppModel::promptSuggestionList() const
{
    return ui::suggestionList(m_suggestions);
}

void AppModel::applySuggestion(const QString &title)
{
    const auto found = std::ranges::find(m_suggestions, title, &PromptSuggestion::title);
    if (found == m_suggestions.end())
        return;
    const PromptSuggestion suggestion = *found;
    setDraft(suggestion.prompt);
    if (!suggestion.place)
        return;
    const std::optional<ExecutionPlace> place = chat::fromWire<ExecutionPlace>(*suggestion.place);
    ComposerContext context = composerContext();
    // Only a place the composer offers and may change to.
    if (!place || !context.canChangePlace || !context.availablePlaces.contains(*place))
        return;
    context.place = *place;
    setComposerContext(context);
}

void AppModel::takeBackUnsentDraft()
{
    if (!m_conversation || !m_conversation->unsentDraft())
        return;
    const std::optional<chat::ConversationDraft> draft = m_conversation->takeUnsentDraft();
    if (!draft)
        return;
    appendToDraft(draft->text);
    m_uploads->restore(draft->attachments);
}

// --- opening chats ---------------------------------------------------------------------------

void AppModel::newConversation()
{
    if (!m_stack || !m_library)
        return;
    setPendingAgentID(std::nullopt);
    resetComposerState();
    // Exists at the server only after its first turn: nothing is sent here.
    setConversation(makeConversation(
        chat::ChatLibraryModel::newChatID(), m_library->sendContext(),
        chat::ConversationOptions{.isNew = true, .needsTitle = true, .isReadOnly = false}));
}

void AppModel::openChat(const QString &chatID)
{
    if (!m_stack || !m_library)
        return;
    // The open chat keeps its model, its scroll and its stream.
    if (m_conversation && m_conversation->chatID() == chatID)
        return;
    std::optional<chat::ChatInfo> listed;
    const auto &chats = m_library->chats();
    if (const auto found = std::ranges::find(chats, chatID, &chat::ChatInfo::id);
        found != chats.end()) {
        listed = *found;
    }
    setPendingAgentID(std::nullopt);
    resetComposerState();
    setConversation(makeConversation(
        chatID, m_library->sendContext(listed),
        chat::ConversationOptions{
            .isNew = false, .needsTitle = false, .isReadOnly = listed && listed->isReadOnly}));
    m_chatLoad = TaskHandle::start(
        [this, chatID](std::stop_token stop) { return loadOpenedChat(chatID, stop); });
}

QCoro::Task<> AppModel::loadOpenedChat(QString chatID, std::stop_token stop)
{
    m_conversation->load();
    co_await m_conversation->loadFinished(stop);
    throwIfStopped(stop);
    if (m_library)
        co_await m_library->refreshChatStatus(chatID, stop);
    throwIfStopped(stop);
    refreshChanges();
}

void AppModel::newAgentChat(const QString &agentID)
{
    setPendingAgentID(agentID);
    resetComposerState();
    setConversation(nullptr);
}

void AppModel::refreshChanges()
{
    // The file changes of the latest turn come from local work; without it there are none.
    setCheckpointID(std::nullopt);
}

QCoro::Task<> AppModel::afterSignal(chat::ConversationSignal signal, std::stop_token stop)
{
    if (m_library) {
        co_await m_library->reloadChats(stop);
        throwIfStopped(stop);
    }
    switch (signal.kind) {
    case chat::ConversationSignal::Kind::TurnFinished:
        refreshChanges();
        break;
    case chat::ConversationSignal::Kind::TurnStarted:
        // A chat made by its first turn shows as selected; a chat inside a section keeps it.
        if (m_conversation && m_conversation->chatID() == signal.chatID && !m_chatHostSectionID)
            assignSelection(SidebarSelection{SidebarSelection::Kind::Chat, signal.chatID});
        break;
    }
}

void AppModel::deleteChat(const QString &chatID)
{
    if (!m_library)
        return;
    startChatEdit(
        [this, chatID](std::stop_token stop) { return runDeleteChat(chatID, std::move(stop)); });
}

QCoro::Task<> AppModel::runDeleteChat(QString chatID, std::stop_token stop)
{
    co_await m_library->deleteChat(chatID, stop);
    throwIfStopped(stop);
    // A refused deletion puts the row back and says so: the open chat then stays.
    if (m_library->chatList()->indexOf(chatID) >= 0)
        co_return;
    if (m_conversation && m_conversation->chatID() == chatID)
        startNewChat();
}

// --- sending ---------------------------------------------------------------------------------

void AppModel::prepareSendContext()
{
    if (!m_library)
        return;
    editSendContext([masking = m_library->isMaskingEnabled()](chat::SendContext &context) {
        context.isMaskingEnabled = masking;
        // No screen or shell target until screen control and local work come.
        context.screenDeviceID.reset();
        context.screenOff.reset();
        context.shellDeviceID.reset();
        context.shellFolderID.reset();
    });
}

void AppModel::send()
{
    // White space and line breaks of every kind go, as the composer's own check has it.
    const QString text = m_draft.trimmed();
    if (text.isEmpty() && m_uploads->attachments().empty())
        return;
    if (m_uploads->isUploading())
        return;
    std::vector<chat::UploadedFile> files = m_uploads->take();
    setDraft({});
    m_sessionTasks.run([this, text, files = std::move(files)](std::stop_token stop) {
        return deliver(text, files, stop);
    });
}

void AppModel::sendText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    m_sessionTasks.run(
        [this, trimmed](std::stop_token stop) { return deliver(trimmed, {}, stop); });
}

QCoro::Task<> AppModel::deliver(QString text, std::vector<chat::UploadedFile> files,
                                std::stop_token stop)
{
    // Whatever was typed or attached meanwhile stays; the text goes after it.
    const auto giveBack = [&] {
        appendToDraft(text);
        m_uploads->restore(files);
    };
    if (!m_conversation && m_pendingAgentID) {
        const bool created = co_await startAgentChat(*m_pendingAgentID, stop);
        throwIfStopped(stop);
        if (!created) {
            giveBack();
            co_return;
        }
    }
    if (!m_conversation)
        co_return;
    prepareSendContext();
    const qsizetype before = qsizetype(m_conversation->messages().size());
    // The conversation may keep the send as its unsent draft, which comes back to the composer
    // through its signal; a text it neither sends nor keeps goes back here.
    QObject::disconnect(m_conversation.get(), &chat::ConversationModel::unsentDraftChanged, this,
                        &AppModel::takeBackUnsentDraft);
    m_conversation->send(text, files);
    connect(m_conversation.get(), &chat::ConversationModel::unsentDraftChanged, this,
            &AppModel::takeBackUnsentDraft);
    if (m_conversation->unsentDraft() &&
        *m_conversation->unsentDraft() == chat::ConversationDraft{text, files}) {
        m_conversation->takeUnsentDraft();
        giveBack();
    } else if (qsizetype(m_conversation->messages().size()) == before) {
        giveBack();
    }
    if (!m_inspectorPresented)
        setInspectorPresented(m_conversation->context().workspaceID.has_value());
}

QCoro::Task<bool> AppModel::startAgentChat(QString agentID, std::stop_token stop)
{
    if (!m_stack || !m_library)
        co_return false;
    // A second send while the chat is being made waits for that one chat.
    if (!m_agentChatCreation || !m_agentChatCreation->isRunning()) {
        m_agentChatCreation = SharedTask<bool>::start([this, agentID, stop]() -> QCoro::Task<bool> {
            chat::ChatInfo created;
            try {
                created = co_await m_library->startAgentChat(agentID, stop);
            } catch (const CancellationError &) {
                throw;
            } catch (...) {
                setAlert(
                    errorText(std::current_exception(), u"Не удалось начать чат с агентом."_s));
                co_return false;
            }
            throwIfStopped(stop);
            setConversation(makeConversation(created.id, m_library->sendContext(created),
                                             chat::ConversationOptions{.isNew = false,
                                                                       .needsTitle = true,
                                                                       .isReadOnly = false}));
            setPendingAgentID(std::nullopt);
            co_return true;
        });
    }
    const bool created = co_await m_agentChatCreation->result(stop);
    co_return created;
}

void AppModel::answer(const QString &text)
{
    prepareSendContext();
    if (m_conversation)
        m_conversation->answer(text, {});
}

void AppModel::appendToDraft(const QString &text)
{
    setDraft(m_draft.isEmpty() ? text : m_draft + u' ' + text);
}

void AppModel::loadEarlierMessages()
{
    if (m_conversation)
        m_conversation->loadEarlier();
}

} // namespace velmorix::ui
