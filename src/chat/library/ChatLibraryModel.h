#pragma once

#include "chat/library/ChatListModel.h"
#include "chat/turn/ConversationNotice.h"
#include "chat/turn/SendContext.h"
#include "chat/wire/ChatAgent.h"
#include "chat/wire/ChatInfo.h"
#include "chat/wire/ChatModelOption.h"
#include "chat/wire/ChatProject.h"
#include "chat/wire/CodeWorkspace.h"
#include "core/account/FeatureAccess.h"
#include "core/account/FeatureFlags.h"
#include "core/account/SessionUser.h"
#include "core/async/Sleep.h"
#include "core/async/TaskBox.h"
#include "core/async/TaskGroup.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix {
class APIClient;
class AccountServicing;
} // namespace velmorix

namespace velmorix::chat {

class ChatsServicing;
class ModelPreferenceStoring;
class ModelsServicing;
class ProjectsServicing;
class WorkspacesServicing;
class AgentsServicing;

// The catalogue the sidebar and the composer show: the chat list with live statuses, projects,
// agents of each scope, models, coding workspaces, the signed-in user with the organisation's
// access and flags, the chosen model and the masking switch. Lives on the main thread and
// reaches the server only through its services.
//
// User edits show at once and are undone when the server refuses; every operation looks its
// chat up by id after each wait, since operations, loads and the refresher overlap. Operations
// run as tasks the model owns (its last members), so destroying the model cancels them, the
// refresher included; awaiting an operation's task under a stop token ends only that wait.
class ChatLibraryModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(velmorix::chat::ChatListModel *chats READ chatList CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString maskingFailure READ maskingFailureText NOTIFY maskingFailureChanged)
    Q_PROPERTY(bool isMaskingEnabled READ isMaskingEnabled NOTIFY userChanged)
    Q_PROPERTY(bool canDisableMasking READ canDisableMasking NOTIFY userChanged)
    Q_PROPERTY(QString selectedModelID READ selectedModelText NOTIFY selectedModelChanged)

public:
    struct Services
    {
        std::shared_ptr<ChatsServicing> chats;
        std::shared_ptr<ProjectsServicing> projects;
        std::shared_ptr<AgentsServicing> agents;
        std::shared_ptr<ModelsServicing> models;
        std::shared_ptr<WorkspacesServicing> workspaces;
        std::shared_ptr<AccountServicing> account;

        // The live services, each over the same client.
        static Services live(const APIClient &api);
    };

    static constexpr QStringView newChatTitle = u"Новый чат";
    static constexpr QStringView maskingFailureMessage = u"Не удалось сохранить маскирование";

    // Reads the remembered model once, here.
    ChatLibraryModel(Services services, std::shared_ptr<ModelPreferenceStoring> modelPreference,
                     std::chrono::milliseconds refreshInterval, Sleeper sleep,
                     QObject *parent = nullptr);
    ~ChatLibraryModel() override;

    const std::vector<ChatInfo> &chats() const { return m_chats.all(); }
    ChatListModel *chatList() { return &m_chats; }
    const std::vector<ChatProject> &projects() const { return m_projects; }
    const std::map<ChatAgent::Scope, std::vector<ChatAgent>> &agentsByScope() const
    {
        return m_agentsByScope;
    }
    const std::vector<ChatModelOption> &models() const { return m_models; }
    const std::vector<CodeWorkspace> &workspaces() const { return m_workspaces; }
    const std::optional<SessionUser> &user() const { return m_user; }
    const FeatureAccess &access() const { return m_access; }
    const FeatureFlags &flags() const { return m_flags; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<ConversationNotice> &notice() const { return m_notice; }
    const std::optional<QString> &maskingFailure() const { return m_maskingFailure; }
    const std::optional<QString> &preferredModelID() const { return m_preferredModelID; }
    std::int64_t maskingSaves() const { return m_maskingSaves; }
    bool isRefreshing() const { return m_refresher.task.isRunning(); }

    QString noticeText() const { return m_notice ? m_notice->message : QString(); }
    QString maskingFailureText() const { return m_maskingFailure.value_or(QString()); }
    QString selectedModelText() const { return selectedModelID().value_or(QString()); }

    // The whole catalogue: ten requests at once, applied in a fixed order. Returns at once while
    // another load runs.
    QCoro::Task<> load(std::stop_token stop = {});
    QCoro::Task<> reloadChats(std::stop_token stop = {});
    QCoro::Task<> refresh(std::stop_token stop = {}) { return reloadChats(std::move(stop)); }
    // Asks the statuses of every listed chat; a failure changes nothing and shows nothing.
    QCoro::Task<> refreshStatuses(std::stop_token stop = {});
    // The status of one chat (the one just opened), as the periodic refresh reads all.
    QCoro::Task<> refreshChatStatus(QString id, std::stop_token stop = {});
    // Refreshes the statuses once per interval, the first one interval from now.
    void startRefreshing();
    void stopRefreshing();
    Q_INVOKABLE void dismissNotice();

    std::vector<ChatAgent> agents(ChatAgent::Scope scope) const;
    // Mine, shared, system; an agent listed in two scopes appears once, in the earlier one.
    std::vector<ChatAgent> allAgents() const;
    // A new lower-case version-4 UUID.
    static QString newChatID();
    // The chat the server started with the agent; the list is not changed.
    QCoro::Task<ChatInfo> startAgentChat(QString agentID, std::stop_token stop = {});

    // Failures become the notice (after the edit is undone); none is thrown.
    QCoro::Task<> renameChat(QString id, QString title, std::stop_token stop = {});
    QCoro::Task<> deleteChat(QString id, std::stop_token stop = {});
    QCoro::Task<> togglePin(QString id, std::stop_token stop = {});
    // A failure is dropped silently.
    QCoro::Task<> markViewed(QString id, std::stop_token stop = {});

    // The first page of a container's chats; nothing is stored, failures are thrown.
    QCoro::Task<std::vector<ChatInfo>> projectChats(QString projectID, std::stop_token stop = {});
    QCoro::Task<std::vector<ChatInfo>> agentChats(QString agentID, std::stop_token stop = {});
    QCoro::Task<std::vector<ChatInfo>> workspaceChats(QString workspaceID,
                                                      std::stop_token stop = {});

    // The list changes only when the server agrees; failures are thrown.
    QCoro::Task<CodeWorkspace> createWorkspace(QString name, std::optional<QString> runnerID,
                                               std::stop_token stop = {});
    QCoro::Task<> deleteWorkspace(QString id, std::stop_token stop = {});

    // The models of kind chat, in list order.
    std::vector<ChatModelOption> chatModels() const;
    // The remembered model when offered, else "auto" when offered, else the first chat model.
    std::optional<QString> selectedModelID() const;
    // Remembers a listed chat model; anything else is refused silently.
    Q_INVOKABLE void selectModel(const QString &modelID);
    SendContext sendContext(const std::optional<ChatInfo> &chat = std::nullopt) const;
    bool isMaskingEnabled() const;
    bool canDisableMasking() const;
    // The last save started decides; a failure shows maskingFailure and is not thrown.
    QCoro::Task<> setMasking(bool enabled, std::stop_token stop = {});

Q_SIGNALS:
    void projectsChanged();
    void agentsChanged();
    void modelsChanged();
    void workspacesChanged();
    // Also the masking state read from the user.
    void userChanged();
    void accessChanged();
    void flagsChanged();
    void isLoadingChanged();
    void noticeChanged();
    void maskingFailureChanged();
    void selectedModelChanged();

private:
    // What the client last knows of a chat's title on the server while renames of it are under
    // way. Dropped once none is pending.
    struct RenameState
    {
        // Of the last rename started.
        std::int64_t generation = 0;
        int pending = 0;
        QString confirmedTitle;
        std::int64_t confirmedGeneration = 0;
        // The list shows confirmedTitle because the last rename started failed.
        bool showsConfirmed = false;
    };

    void setUser(std::optional<SessionUser> user);
    void setModels(std::vector<ChatModelOption> models);
    void setIsLoading(bool value);
    void setNotice(std::optional<ConversationNotice> notice);
    void setMaskingFailure(std::optional<QString> failure);
    void reportFailures(const std::vector<std::exception_ptr> &errors);
    // Takes a loaded value that differs from the one held, and says so; keeps the held one when
    // the load gave none.
    template <typename T>
    void adopt(std::optional<T> &loaded, T &held, void (ChatLibraryModel::*changed)());

    QCoro::Task<> runLoad(std::stop_token stop);
    QCoro::Task<> runReloadChats(std::stop_token stop);
    QCoro::Task<> runRefreshStatuses(std::stop_token stop);
    QCoro::Task<> applyStatusesOf(QStringList ids, std::stop_token stop);
    QCoro::Task<> runRefresher(std::stop_token stop);
    QCoro::Task<> runRename(QString id, QString title, std::int64_t generation,
                            std::stop_token stop);
    QCoro::Task<> runDelete(ChatInfo removed, qsizetype row, std::stop_token stop);
    QCoro::Task<> runTogglePin(QString id, std::stop_token stop);
    QCoro::Task<> runMarkViewed(QString id, std::stop_token stop);
    QCoro::Task<CodeWorkspace> runCreateWorkspace(QString name, std::optional<QString> runnerID,
                                                  std::stop_token stop);
    QCoro::Task<> runDeleteWorkspace(QString id, std::stop_token stop);
    QCoro::Task<> runSetMasking(bool enabled, std::int64_t generation, bool previous,
                                std::stop_token stop);

    const Services m_services;
    const std::shared_ptr<ModelPreferenceStoring> m_modelPreference;
    const std::chrono::milliseconds m_refreshInterval;
    const Sleeper m_sleep;

    ChatListModel m_chats{this};
    std::vector<ChatProject> m_projects;
    std::map<ChatAgent::Scope, std::vector<ChatAgent>> m_agentsByScope;
    std::vector<ChatModelOption> m_models;
    std::vector<CodeWorkspace> m_workspaces;
    std::optional<SessionUser> m_user;
    FeatureAccess m_access;
    FeatureFlags m_flags;
    bool m_isLoading = false;
    std::optional<ConversationNotice> m_notice;
    std::optional<QString> m_maskingFailure;
    std::optional<QString> m_preferredModelID;
    std::int64_t m_maskingSaves = 0;
    QHash<QString, RenameState> m_renames;

    // Last, so that they are cancelled before anything they use goes.
    TaskGroup m_operations;
    TaskBox m_refresher;
};

} // namespace velmorix::chat
