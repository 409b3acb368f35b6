#include "chat/library/ChatLibraryModel.h"

#include "chat/library/ChatAgentsService.h"
#include "chat/library/ChatsService.h"
#include "chat/library/ModelPreferenceStoring.h"
#include "chat/library/ModelsService.h"
#include "chat/library/ProjectsService.h"
#include "chat/library/WorkspacesService.h"
#include "core/account/AccountService.h"
#include "core/account/MaskingSettings.h"
#include "core/async/AssignNotifying.h"
#include "core/async/CancellationError.h"
#include "core/async/KeptError.h"
#include "core/async/Outcome.h"
#include "core/net/APIClient.h"
#include "core/net/AccessTokenError.h"

#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<> nothingToDo()
{
    co_return;
}

template <typename T>
QCoro::Task<> storeInto(QCoro::Task<T> operation, std::shared_ptr<std::optional<T>> slot)
{
    slot->emplace(co_await operation);
}

// The value an operation left in its slot once the task has ended. The task swallows its own
// cancellation, so an empty slot means the operation was cancelled.
template <typename T>
QCoro::Task<T> valueWhenEnded(QCoro::Task<> ended, std::shared_ptr<std::optional<T>> slot)
{
    co_await ended;
    if (!slot->has_value())
        throw CancellationError();
    co_return T(**slot);
}

} // namespace

ChatLibraryModel::Services ChatLibraryModel::Services::live(const APIClient &api)
{
    return Services{
        .chats = std::make_shared<ChatsService>(api),
        .projects = std::make_shared<ProjectsService>(api),
        .agents = std::make_shared<AgentsService>(api),
        .models = std::make_shared<ModelsService>(api),
        .workspaces = std::make_shared<WorkspacesService>(api),
        .account = std::make_shared<AccountService>(api),
    };
}

ChatLibraryModel::ChatLibraryModel(Services services,
                                   std::shared_ptr<ModelPreferenceStoring> modelPreference,
                                   std::chrono::milliseconds refreshInterval, Sleeper sleep,
                                   QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_modelPreference(std::move(modelPreference)), m_refreshInterval(refreshInterval),
      m_sleep(std::move(sleep)), m_preferredModelID(m_modelPreference->lastModel())
{}

ChatLibraryModel::~ChatLibraryModel()
{
    // Stop every task before the state they use goes, whatever the members' order.
    m_refresher.task.cancel();
    m_operations.cancelAll();
}

// --- state -------------------------------------------------------------------------------------

void ChatLibraryModel::setUser(std::optional<SessionUser> user)
{
    assignNotifying(m_user, std::move(user), this, &ChatLibraryModel::userChanged);
}

void ChatLibraryModel::setModels(std::vector<ChatModelOption> models)
{
    if (m_models == models)
        return;
    const std::optional<QString> selected = selectedModelID();
    m_models = std::move(models);
    Q_EMIT modelsChanged();
    if (selectedModelID() != selected)
        Q_EMIT selectedModelChanged();
}

void ChatLibraryModel::setIsLoading(bool value)
{
    assignNotifying(m_isLoading, value, this, &ChatLibraryModel::isLoadingChanged);
}

void ChatLibraryModel::setNotice(std::optional<ConversationNotice> notice)
{
    assignNotifying(m_notice, std::move(notice), this, &ChatLibraryModel::noticeChanged);
}

void ChatLibraryModel::setMaskingFailure(std::optional<QString> failure)
{
    assignNotifying(m_maskingFailure, std::move(failure), this,
                    &ChatLibraryModel::maskingFailureChanged);
}

void ChatLibraryModel::dismissNotice()
{
    setNotice(std::nullopt);
}

void ChatLibraryModel::reportFailures(const std::vector<std::exception_ptr> &errors)
{
    std::vector<std::exception_ptr> shown;
    std::ranges::copy_if(errors, std::back_inserter(shown), [](const std::exception_ptr &error) {
        return error && !isCancellation(error);
    });
    if (shown.empty())
        return;
    // Asking the user to sign in again helps where a connection message would not.
    const auto signedOut = std::ranges::find_if(shown, isErrorOf<AccessTokenError>);
    setNotice(ConversationNotice::fromError(signedOut != shown.end() ? *signedOut : shown.front()));
}

// --- loading -----------------------------------------------------------------------------------

QCoro::Task<> ChatLibraryModel::load(std::stop_token stop)
{
    if (m_isLoading)
        return nothingToDo();
    setIsLoading(true);
    setNotice(std::nullopt);
    return m_operations.start([this](std::stop_token token) { return runLoad(token); },
                              std::move(stop));
}

template <typename T>
void ChatLibraryModel::adopt(std::optional<T> &loaded, T &held, void (ChatLibraryModel::*changed)())
{
    if (!loaded || *loaded == held)
        return;
    held = std::move(*loaded);
    Q_EMIT(this->*changed)();
}

QCoro::Task<> ChatLibraryModel::runLoad(std::stop_token stop)
{
    using Scope = ChatAgent::Scope;
    // All ten go out now; each is awaited in the fixed order below, so the whole load costs the
    // longest request, not the sum.
    auto userRequest = captured(m_services.account->currentUser(stop));
    auto accessRequest = captured(m_services.account->featureAccess(stop));
    auto flagsRequest = captured(m_services.account->featureFlags(stop));
    auto chatsRequest = captured(m_services.chats->listChats(stop));
    auto modelsRequest = captured(m_services.models->models(stop));
    auto projectsRequest = captured(m_services.projects->projects(stop));
    auto workspacesRequest = captured(m_services.workspaces->workspaces(stop));
    auto mineRequest = captured(m_services.agents->agents(Scope::Mine, stop));
    auto sharedRequest = captured(m_services.agents->agents(Scope::Shared, stop));
    auto systemRequest = captured(m_services.agents->agents(Scope::System, stop));

    std::vector<std::exception_ptr> errors;

    Outcome<SessionUser> user = co_await userRequest;
    throwIfStopped(stop);
    if (user.value)
        setUser(std::move(user.value));
    else
        errors.push_back(user.error);

    Outcome<std::vector<ChatInfo>> chats = co_await chatsRequest;
    throwIfStopped(stop);
    if (chats.value)
        m_chats.assign(std::move(*chats.value));
    else
        errors.push_back(chats.error);

    Outcome<std::vector<ChatModelOption>> models = co_await modelsRequest;
    throwIfStopped(stop);
    if (models.value)
        setModels(std::move(*models.value));
    else
        errors.push_back(models.error);

    // The rest keep what they hold when their request fails, without a word.
    Outcome<FeatureAccess> access = co_await accessRequest;
    throwIfStopped(stop);
    adopt(access.value, m_access, &ChatLibraryModel::accessChanged);

    Outcome<FeatureFlags> flags = co_await flagsRequest;
    throwIfStopped(stop);
    adopt(flags.value, m_flags, &ChatLibraryModel::flagsChanged);

    Outcome<std::vector<ChatProject>> projects = co_await projectsRequest;
    throwIfStopped(stop);
    adopt(projects.value, m_projects, &ChatLibraryModel::projectsChanged);

    Outcome<std::vector<CodeWorkspace>> workspaces = co_await workspacesRequest;
    throwIfStopped(stop);
    adopt(workspaces.value, m_workspaces, &ChatLibraryModel::workspacesChanged);

    Outcome<std::vector<ChatAgent>> mineAgents = co_await mineRequest;
    Outcome<std::vector<ChatAgent>> sharedAgents = co_await sharedRequest;
    Outcome<std::vector<ChatAgent>> systemAgents = co_await systemRequest;
    throwIfStopped(stop);
    bool agentsChangedNow = false;
    for (auto &[scope, outcome] :
         {std::pair(Scope::Mine, &mineAgents), std::pair(Scope::Shared, &sharedAgents),
          std::pair(Scope::System, &systemAgents)}) {
        if (!outcome->value)
            continue;
        const auto found = m_agentsByScope.find(scope);
        if (found != m_agentsByScope.end() && found->second == *outcome->value)
            continue;
        m_agentsByScope[scope] = std::move(*outcome->value);
        agentsChangedNow = true;
    }
    if (agentsChangedNow)
        Q_EMIT agentsChanged();

    reportFailures(errors);
    setIsLoading(false);
}

QCoro::Task<> ChatLibraryModel::reloadChats(std::stop_token stop)
{
    return m_operations.start([this](std::stop_token token) { return runReloadChats(token); },
                              std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runReloadChats(std::stop_token stop)
{
    Outcome<std::vector<ChatInfo>> chats = co_await captured(m_services.chats->listChats(stop));
    throwIfStopped(stop);
    if (chats.value)
        m_chats.assign(std::move(*chats.value));
    else
        reportFailures({chats.error});
}

// --- statuses ----------------------------------------------------------------------------------

QCoro::Task<> ChatLibraryModel::refreshStatuses(std::stop_token stop)
{
    if (m_chats.empty())
        return nothingToDo();
    return m_operations.start([this](std::stop_token token) { return runRefreshStatuses(token); },
                              std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runRefreshStatuses(std::stop_token stop)
{
    QStringList ids;
    ids.reserve(m_chats.size());
    for (const ChatInfo &chat : m_chats.all())
        ids.append(chat.id);
    co_await applyStatusesOf(std::move(ids), std::move(stop));
}

QCoro::Task<> ChatLibraryModel::refreshChatStatus(QString id, std::stop_token stop)
{
    return m_operations.start(
        [this, id](std::stop_token token) { return applyStatusesOf({id}, token); },
        std::move(stop));
}

QCoro::Task<> ChatLibraryModel::applyStatusesOf(QStringList ids, std::stop_token stop)
{
    if (ids.isEmpty())
        co_return;
    // A background read: on failure the next interval tries again.
    Outcome<QHash<QString, ChatStatus>> statuses =
        co_await captured(m_services.chats->chatStatuses(ids, stop));
    throwIfStopped(stop);
    // The list as it is now: chats that went meanwhile are skipped, new ones keep their status.
    if (statuses.value)
        m_chats.applyStatuses(*statuses.value);
}

void ChatLibraryModel::startRefreshing()
{
    if (m_refresher.task.isRunning())
        return;
    m_refresher.task =
        TaskHandle::start([this](std::stop_token stop) { return runRefresher(stop); });
}

void ChatLibraryModel::stopRefreshing()
{
    m_refresher.task.cancel();
    m_refresher.task = TaskHandle();
}

QCoro::Task<> ChatLibraryModel::runRefresher(std::stop_token stop)
{
    // The load has just brought fresh statuses, so the first refresh waits one interval.
    while (!stop.stop_requested()) {
        co_await m_sleep(m_refreshInterval, stop);
        throwIfStopped(stop);
        co_await runRefreshStatuses(stop);
    }
}

// --- agents and new chats ----------------------------------------------------------------------

std::vector<ChatAgent> ChatLibraryModel::agents(ChatAgent::Scope scope) const
{
    const auto found = m_agentsByScope.find(scope);
    return found == m_agentsByScope.end() ? std::vector<ChatAgent>() : found->second;
}

std::vector<ChatAgent> ChatLibraryModel::allAgents() const
{
    std::vector<ChatAgent> all;
    QSet<QString> taken;
    for (const ChatAgent::Scope scope :
         {ChatAgent::Scope::Mine, ChatAgent::Scope::Shared, ChatAgent::Scope::System}) {
        const auto found = m_agentsByScope.find(scope);
        if (found == m_agentsByScope.end())
            continue;
        for (const ChatAgent &agent : found->second) {
            if (taken.contains(agent.id))
                continue;
            taken.insert(agent.id);
            all.push_back(agent);
        }
    }
    return all;
}

QString ChatLibraryModel::newChatID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QCoro::Task<ChatInfo> ChatLibraryModel::startAgentChat(QString agentID, std::stop_token stop)
{
    // Nothing of the model is touched afterwards, so the request need not be one of its tasks.
    return m_services.agents->startAgentChat(std::move(agentID), newChatTitle.toString(),
                                             std::move(stop));
}

// --- chat-list edits ---------------------------------------------------------------------------

QCoro::Task<> ChatLibraryModel::renameChat(QString id, QString title, std::stop_token stop)
{
    const QString trimmed = title.trimmed();
    const qsizetype row = m_chats.indexOf(id);
    if (trimmed.isEmpty() || row < 0 || m_chats.at(row).title == trimmed)
        return nothingToDo();
    RenameState &state = m_renames[id];
    if (state.pending == 0)
        state.confirmedTitle = m_chats.at(row).title;
    const std::int64_t generation = ++state.generation;
    ++state.pending;
    state.showsConfirmed = false;
    m_chats.setTitle(row, trimmed);
    return m_operations.start(
        [this, id, trimmed, generation](std::stop_token token) {
            return runRename(id, trimmed, generation, token);
        },
        std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runRename(QString id, QString title, std::int64_t generation,
                                          std::stop_token stop)
{
    const std::exception_ptr error =
        (co_await captured(m_services.chats->renameChat(id, title, stop))).error;
    throwIfStopped(stop);
    const auto found = m_renames.find(id);
    if (found == m_renames.end())
        co_return;
    RenameState &state = *found;
    const qsizetype row = m_chats.indexOf(id);
    if (!error) {
        // Replies may come in any order: the newest rename the server took is what it holds.
        if (generation > state.confirmedGeneration) {
            state.confirmedTitle = title;
            state.confirmedGeneration = generation;
            if (state.showsConfirmed && row >= 0)
                m_chats.setTitle(row, title);
        }
    } else if (generation == state.generation && row >= 0) {
        // Only the newest rename may undo, and only to a title the server is known to hold:
        // never to one that failed or is still unconfirmed, nor over a newer saved one.
        m_chats.setTitle(row, state.confirmedTitle);
        state.showsConfirmed = true;
    }
    if (--state.pending == 0)
        m_renames.erase(found);
    if (error)
        reportFailures({error});
}

QCoro::Task<> ChatLibraryModel::deleteChat(QString id, std::stop_token stop)
{
    const qsizetype row = m_chats.indexOf(id);
    if (row < 0)
        return nothingToDo();
    ChatInfo removed = m_chats.take(row);
    return m_operations.start([this, removed = std::move(removed), row](
                                  std::stop_token token) { return runDelete(removed, row, token); },
                              std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runDelete(ChatInfo removed, qsizetype row, std::stop_token stop)
{
    const std::exception_ptr error =
        (co_await captured(m_services.chats->deleteChat(removed.id, stop))).error;
    throwIfStopped(stop);
    // A cancellation from below ends it as our own stop would, leaving the list as it is.
    if (!error || isCancellation(error))
        co_return;
    // A reload may have brought the chat back already; it must not show twice.
    if (m_chats.indexOf(removed.id) < 0)
        m_chats.insert(row, std::move(removed));
    reportFailures({error});
}

QCoro::Task<> ChatLibraryModel::togglePin(QString id, std::stop_token stop)
{
    return m_operations.start([this, id](std::stop_token token) { return runTogglePin(id, token); },
                              std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runTogglePin(QString id, std::stop_token stop)
{
    Outcome<bool> isPinned = co_await captured(m_services.chats->togglePin(id, stop));
    throwIfStopped(stop);
    if (!isPinned.value) {
        reportFailures({isPinned.error});
        co_return;
    }
    if (const qsizetype row = m_chats.indexOf(id); row >= 0)
        m_chats.setPinned(row, *isPinned.value);
    // Pinned chats come first in the server's order, which only a fresh list gives.
    co_await runReloadChats(stop);
}

QCoro::Task<> ChatLibraryModel::markViewed(QString id, std::stop_token stop)
{
    return m_operations.start(
        [this, id](std::stop_token token) { return runMarkViewed(id, token); }, std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runMarkViewed(QString id, std::stop_token stop)
{
    // A background mark: on failure the next status refresh shows what the server holds.
    Outcome<ChatStatus> status = co_await captured(m_services.chats->markViewed(id, stop));
    throwIfStopped(stop);
    if (!status.value)
        co_return;
    if (const qsizetype row = m_chats.indexOf(id); row >= 0)
        m_chats.setStatus(row, *status.value);
}

// --- chats of one container --------------------------------------------------------------------

QCoro::Task<std::vector<ChatInfo>> ChatLibraryModel::projectChats(QString projectID,
                                                                  std::stop_token stop)
{
    return m_services.projects->projectChats(std::move(projectID), 1, std::move(stop));
}

QCoro::Task<std::vector<ChatInfo>> ChatLibraryModel::agentChats(QString agentID,
                                                                std::stop_token stop)
{
    return m_services.agents->agentChats(std::move(agentID), 1, std::move(stop));
}

QCoro::Task<std::vector<ChatInfo>> ChatLibraryModel::workspaceChats(QString workspaceID,
                                                                    std::stop_token stop)
{
    return m_services.workspaces->workspaceChats(std::move(workspaceID), 1, std::move(stop));
}

// --- workspaces --------------------------------------------------------------------------------

QCoro::Task<CodeWorkspace> ChatLibraryModel::createWorkspace(QString name,
                                                             std::optional<QString> runnerID,
                                                             std::stop_token stop)
{
    auto slot = std::make_shared<std::optional<CodeWorkspace>>();
    QCoro::Task<> ended = m_operations.start(
        [this, slot, name = std::move(name),
         runnerID = std::move(runnerID)](std::stop_token token) {
            return storeInto(runCreateWorkspace(name, runnerID, token), slot);
        },
        std::move(stop));
    return valueWhenEnded(std::move(ended), std::move(slot));
}

QCoro::Task<CodeWorkspace> ChatLibraryModel::runCreateWorkspace(QString name,
                                                                std::optional<QString> runnerID,
                                                                std::stop_token stop)
{
    CodeWorkspace created = co_await m_services.workspaces->createWorkspace(name, runnerID, stop);
    throwIfStopped(stop);
    std::erase_if(m_workspaces, [&created](const CodeWorkspace &workspace) {
        return workspace.id == created.id;
    });
    m_workspaces.insert(m_workspaces.begin(), created);
    Q_EMIT workspacesChanged();
    co_return created;
}

QCoro::Task<> ChatLibraryModel::deleteWorkspace(QString id, std::stop_token stop)
{
    return m_operations.start(
        [this, id](std::stop_token token) { return runDeleteWorkspace(id, token); },
        std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runDeleteWorkspace(QString id, std::stop_token stop)
{
    co_await m_services.workspaces->deleteWorkspace(id, stop);
    throwIfStopped(stop);
    if (std::erase_if(m_workspaces,
                      [&id](const CodeWorkspace &workspace) { return workspace.id == id; }) > 0)
        Q_EMIT workspacesChanged();
}

// --- model choice ------------------------------------------------------------------------------

std::vector<ChatModelOption> ChatLibraryModel::chatModels() const
{
    std::vector<ChatModelOption> chatModels;
    std::ranges::copy_if(m_models, std::back_inserter(chatModels), [](const auto &model) {
        return model.kind == ChatModelOption::Kind::Chat;
    });
    return chatModels;
}

std::optional<QString> ChatLibraryModel::selectedModelID() const
{
    const std::vector<ChatModelOption> offered = chatModels();
    const auto offers = [&offered](QStringView id) {
        return std::ranges::any_of(offered, [id](const auto &model) { return model.id == id; });
    };
    if (m_preferredModelID && offers(*m_preferredModelID))
        return m_preferredModelID;
    if (offers(ChatModelOption::autoID))
        return ChatModelOption::autoID.toString();
    if (!offered.empty())
        return offered.front().id;
    return std::nullopt;
}

void ChatLibraryModel::selectModel(const QString &modelID)
{
    const bool isChatModel = std::ranges::any_of(m_models, [&modelID](const auto &model) {
        return model.kind == ChatModelOption::Kind::Chat && model.id == modelID;
    });
    if (!isChatModel || m_preferredModelID == modelID)
        return;
    const std::optional<QString> selected = selectedModelID();
    m_preferredModelID = modelID;
    m_modelPreference->setLastModel(modelID);
    if (selectedModelID() != selected)
        Q_EMIT selectedModelChanged();
}

SendContext ChatLibraryModel::sendContext(const std::optional<ChatInfo> &chat) const
{
    SendContext context;
    context.model = selectedModelID().value_or(ChatModelOption::autoID.toString());
    if (chat) {
        context.projectID = chat->projectID;
        context.agentID = chat->agentID;
        context.workspaceID = chat->workspaceID;
    }
    context.isMaskingEnabled = isMaskingEnabled();
    context.isWebSearchEnabled = false;
    return context;
}

// --- masking -----------------------------------------------------------------------------------

bool ChatLibraryModel::isMaskingEnabled() const
{
    return m_user && (m_user->chatMaskingEnabled || m_user->maskingRequired);
}

bool ChatLibraryModel::canDisableMasking() const
{
    return m_user && m_user->canDisableMasking;
}

QCoro::Task<> ChatLibraryModel::setMasking(bool enabled, std::stop_token stop)
{
    if (!m_user || !m_user->canDisableMasking || m_user->chatMaskingEnabled == enabled)
        return nothingToDo();
    const std::int64_t generation = ++m_maskingSaves;
    const bool previous = m_user->chatMaskingEnabled;
    SessionUser changed = *m_user;
    changed.chatMaskingEnabled = enabled;
    setUser(std::move(changed));
    setMaskingFailure(std::nullopt);
    return m_operations.start(
        [this, enabled, generation, previous](std::stop_token token) {
            return runSetMasking(enabled, generation, previous, token);
        },
        std::move(stop));
}

QCoro::Task<> ChatLibraryModel::runSetMasking(bool enabled, std::int64_t generation, bool previous,
                                              std::stop_token stop)
{
    Outcome<MaskingSettings> saved =
        co_await captured(m_services.account->setChatMasking(enabled, stop));
    throwIfStopped(stop);
    // A later save started meanwhile: only its outcome counts.
    if (generation != m_maskingSaves)
        co_return;
    if (saved.value) {
        if (m_user) {
            SessionUser user = *m_user;
            user.applyMasking(*saved.value);
            setUser(std::move(user));
        }
        co_return;
    }
    // Only the flag this save changed goes back: a newer record that a load stored meanwhile
    // keeps everything else.
    if (m_user) {
        SessionUser user = *m_user;
        user.chatMaskingEnabled = previous;
        setUser(std::move(user));
    }
    setMaskingFailure(maskingFailureMessage.toString());
}

} // namespace velmorix::chat
