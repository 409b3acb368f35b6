#pragma once

#include "chat/library/ChatAgentsServicing.h"
#include "chat/library/ChatLibraryModel.h"
#include "chat/library/ChatsServicing.h"
#include "chat/library/ModelPreferenceStoring.h"
#include "chat/library/ModelsServicing.h"
#include "chat/library/ProjectsServicing.h"
#include "chat/library/WorkspacesServicing.h"
#include "core/account/AccountServicing.h"
#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The chat library over in-test services whose replies the test gives when it likes.

namespace velmorix::chat {

// Coroutine templates live in a named namespace: a coroutine frame of a type from an unnamed
// namespace would have internal linkage inside an external-linkage template.
namespace pending {

// One request's reply, given by the test: until then the caller waits (stop-aware, as the live
// services do).
template <typename T>
struct PendingReply
{
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool cancelled = false;
    std::vector<Suspension *> waiters;

    void succeed(T answer)
    {
        value = std::move(answer);
        settle();
    }
    void fail(std::exception_ptr failure)
    {
        error = std::move(failure);
        settle();
    }
    template <typename E>
    void failWith(E failure)
    {
        fail(std::make_exception_ptr(std::move(failure)));
    }
    void settle()
    {
        settled = true;
        for (Suspension *waiter : std::exchange(waiters, {}))
            waiter->wake();
    }
};

template <typename T>
QCoro::Task<T> awaitPending(std::shared_ptr<PendingReply<T>> reply, std::stop_token stop)
{
    throwIfStopped(stop);
    if (!reply->settled) {
        Suspension suspension(stop);
        reply->waiters.push_back(&suspension);
        try {
            co_await suspension;
        } catch (const CancellationError &) {
            std::erase(reply->waiters, &suspension);
            reply->cancelled = true;
            throw;
        }
    }
    if (reply->error)
        std::rethrow_exception(reply->error);
    co_return T(*reply->value);
}

// The reply of an operation that gives nothing back.
struct Done
{};

inline QCoro::Task<> discardValue(QCoro::Task<Done> task)
{
    co_await task;
}

// The calls of one operation. With an answer or a failure set, each call gets it at once;
// otherwise it waits until the test settles its reply.
template <typename T>
struct Script
{
    std::optional<T> answer;
    std::exception_ptr failure;
    std::vector<std::shared_ptr<PendingReply<T>>> calls;

    QCoro::Task<T> next(std::stop_token stop)
    {
        auto reply = std::make_shared<PendingReply<T>>();
        if (failure)
            reply->fail(failure);
        else if (answer)
            reply->succeed(*answer);
        calls.push_back(reply);
        return awaitPending(reply, std::move(stop));
    }
    std::size_t count() const { return calls.size(); }
    PendingReply<T> &last() { return *calls.back(); }
    PendingReply<T> &at(std::size_t index) { return *calls.at(index); }
    void answerWith(T value)
    {
        answer = std::move(value);
        failure = nullptr;
    }
    template <typename E>
    void failWith(E error)
    {
        failure = std::make_exception_ptr(std::move(error));
    }
};

} // namespace pending

// Private to each test file.
namespace {

using pending::Done;
using pending::Script;

class FakeChats final : public ChatsServicing
{
public:
    Script<std::vector<ChatInfo>> list;
    Script<QHash<QString, ChatStatus>> statuses;
    std::vector<QStringList> statusRequests;
    Script<Done> rename;
    std::vector<std::pair<QString, QString>> renames;
    Script<Done> remove;
    QStringList removed;
    Script<bool> pin;
    QStringList pinned;
    Script<ChatStatus> viewed;
    QStringList viewedIDs;

    QCoro::Task<std::vector<ChatInfo>> listChats(std::stop_token stop) override
    {
        return list.next(std::move(stop));
    }
    QCoro::Task<QHash<QString, ChatStatus>> chatStatuses(QStringList ids,
                                                         std::stop_token stop) override
    {
        statusRequests.push_back(ids);
        return statuses.next(std::move(stop));
    }
    QCoro::Task<ChatHistoryPage> chat(QString, int, std::optional<QString>,
                                      std::stop_token) override
    {
        throw std::logic_error("the library never reads a chat's history");
    }
    QCoro::Task<> renameChat(QString id, QString title, std::stop_token stop) override
    {
        renames.emplace_back(id, title);
        return discardValue(rename.next(std::move(stop)));
    }
    QCoro::Task<> deleteChat(QString id, std::stop_token stop) override
    {
        removed.append(id);
        return discardValue(remove.next(std::move(stop)));
    }
    QCoro::Task<bool> togglePin(QString id, std::stop_token stop) override
    {
        pinned.append(id);
        return pin.next(std::move(stop));
    }
    QCoro::Task<ChatStatus> markViewed(QString id, std::stop_token stop) override
    {
        viewedIDs.append(id);
        return viewed.next(std::move(stop));
    }
};

class FakeProjects final : public ProjectsServicing
{
public:
    Script<std::vector<ChatProject>> list;
    Script<std::vector<ChatInfo>> chats;
    std::vector<std::pair<QString, int>> chatRequests;

    QCoro::Task<std::vector<ChatProject>> projects(std::stop_token stop) override
    {
        return list.next(std::move(stop));
    }
    QCoro::Task<std::vector<ChatInfo>> projectChats(QString id, int page,
                                                    std::stop_token stop) override
    {
        chatRequests.emplace_back(id, page);
        return chats.next(std::move(stop));
    }
};

class FakeAgents final : public AgentsServicing
{
public:
    std::map<ChatAgent::Scope, Script<std::vector<ChatAgent>>> lists;
    Script<std::vector<ChatInfo>> chats;
    std::vector<std::pair<QString, int>> chatRequests;
    Script<ChatInfo> started;
    std::vector<std::pair<QString, QString>> startRequests;

    QCoro::Task<std::vector<ChatAgent>> agents(ChatAgent::Scope scope,
                                               std::stop_token stop) override
    {
        return lists[scope].next(std::move(stop));
    }
    QCoro::Task<std::vector<ChatInfo>> agentChats(QString id, int page,
                                                  std::stop_token stop) override
    {
        chatRequests.emplace_back(id, page);
        return chats.next(std::move(stop));
    }
    QCoro::Task<ChatInfo> startAgentChat(QString agentID, QString title,
                                         std::stop_token stop) override
    {
        startRequests.emplace_back(agentID, title);
        return started.next(std::move(stop));
    }
};

class FakeModels final : public ModelsServicing
{
public:
    Script<std::vector<ChatModelOption>> list;

    QCoro::Task<std::vector<ChatModelOption>> models(std::stop_token stop) override
    {
        return list.next(std::move(stop));
    }
};

class FakeWorkspaces final : public WorkspacesServicing
{
public:
    Script<std::vector<CodeWorkspace>> list;
    Script<CodeWorkspace> created;
    std::vector<std::pair<QString, std::optional<QString>>> createRequests;
    Script<Done> removal;
    QStringList removed;
    Script<std::vector<ChatInfo>> chats;
    std::vector<std::pair<QString, int>> chatRequests;

    QCoro::Task<std::vector<CodeWorkspace>> workspaces(std::stop_token stop) override
    {
        return list.next(std::move(stop));
    }
    QCoro::Task<CodeWorkspace> createWorkspace(QString name, std::optional<QString> runnerID,
                                               std::stop_token stop) override
    {
        createRequests.emplace_back(name, runnerID);
        return created.next(std::move(stop));
    }
    QCoro::Task<> deleteWorkspace(QString id, std::stop_token stop) override
    {
        removed.append(id);
        return discardValue(removal.next(std::move(stop)));
    }
    QCoro::Task<std::vector<ChatInfo>> workspaceChats(QString id, int page,
                                                      std::stop_token stop) override
    {
        chatRequests.emplace_back(id, page);
        return chats.next(std::move(stop));
    }
};

class FakeAccount final : public AccountServicing
{
public:
    Script<SessionUser> user;
    Script<FeatureAccess> access;
    Script<FeatureFlags> flags;
    Script<MaskingSettings> masking;
    std::vector<bool> maskingRequests;

    QCoro::Task<SessionUser> currentUser(std::stop_token stop) override
    {
        return user.next(std::move(stop));
    }
    QCoro::Task<FeatureAccess> featureAccess(std::stop_token stop) override
    {
        return access.next(std::move(stop));
    }
    QCoro::Task<FeatureFlags> featureFlags(std::stop_token stop) override
    {
        return flags.next(std::move(stop));
    }
    QCoro::Task<MaskingSettings> setChatMasking(bool enabled, std::stop_token stop) override
    {
        maskingRequests.push_back(enabled);
        return masking.next(std::move(stop));
    }
};

class MemoryModelPreference final : public ModelPreferenceStoring
{
public:
    std::optional<QString> stored;
    QStringList writes;

    std::optional<QString> lastModel() const override { return stored; }
    void setLastModel(const QString &modelID) override
    {
        stored = modelID;
        writes.append(modelID);
    }
};

[[maybe_unused]] ChatInfo chatNamed(const QString &id, const QString &title = {})
{
    ChatInfo chat;
    chat.id = id;
    chat.title = title.isEmpty() ? QStringLiteral("Чат ") + id : title;
    return chat;
}

[[maybe_unused]] std::vector<ChatInfo> chatsNamed(const QStringList &ids)
{
    std::vector<ChatInfo> chats;
    for (const QString &id : ids)
        chats.push_back(chatNamed(id));
    return chats;
}

[[maybe_unused]] ChatAgent agentNamed(const QString &id, const QString &name = {})
{
    ChatAgent agent;
    agent.id = id;
    agent.name = name.isEmpty() ? id : name;
    return agent;
}

[[maybe_unused]] ChatModelOption
modelNamed(const QString &id, ChatModelOption::Kind kind = ChatModelOption::Kind::Chat)
{
    ChatModelOption model;
    model.id = id;
    model.name = id;
    model.kind = kind;
    return model;
}

[[maybe_unused]] CodeWorkspace workspaceNamed(const QString &id, const QString &name = {})
{
    CodeWorkspace workspace;
    workspace.id = id;
    workspace.name = name.isEmpty() ? id : name;
    return workspace;
}

[[maybe_unused]] SessionUser userNamed(const QString &name, bool maskingEnabled = false,
                                       bool canDisableMasking = true, bool maskingRequired = false)
{
    SessionUser user;
    user.id = QStringLiteral("u-") + name;
    user.name = name;
    user.chatMaskingEnabled = maskingEnabled;
    user.canDisableMasking = canDisableMasking;
    user.maskingRequired = maskingRequired;
    return user;
}

[[maybe_unused]] ChatStatus statusOf(ChatRunStatus run,
                                     ChatDisplayStatus display = ChatDisplayStatus::InProgress)
{
    ChatStatus status;
    status.run = run;
    status.display = display;
    return status;
}

[[maybe_unused]] APIError offline()
{
    return APIError::connection(ConnectionFailure::Offline);
}

[[maybe_unused]] QStringList idsOf(const std::vector<ChatInfo> &chats)
{
    QStringList ids;
    for (const ChatInfo &chat : chats)
        ids.append(chat.id);
    return ids;
}

[[maybe_unused]] QStringList idsOf(const std::vector<ChatAgent> &agents)
{
    QStringList ids;
    for (const ChatAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

[[maybe_unused]] QStringList titlesOf(const std::vector<ChatInfo> &chats)
{
    QStringList titles;
    for (const ChatInfo &chat : chats)
        titles.append(chat.title);
    return titles;
}

class LibraryFixture : public ::testing::Test
{
protected:
    ChatLibraryModel::Services services() const
    {
        return {chats, projects, agents, models, workspaces, account};
    }

    std::unique_ptr<ChatLibraryModel> makeLibrary()
    {
        return std::make_unique<ChatLibraryModel>(services(), preference, interval,
                                                  sleeper.sleeper());
    }

    // Every load request answers at once with this catalogue.
    void answerLoad(std::vector<ChatInfo> chatList,
                    SessionUser signedIn = userNamed(QStringLiteral("Анна")))
    {
        account->user.answerWith(std::move(signedIn));
        account->access.answerWith({});
        account->flags.answerWith({});
        chats->list.answerWith(std::move(chatList));
        models->list.answerWith({modelNamed(QStringLiteral("auto"))});
        projects->list.answerWith({});
        workspaces->list.answerWith({});
        for (const ChatAgent::Scope scope :
             {ChatAgent::Scope::Mine, ChatAgent::Scope::Shared, ChatAgent::Scope::System})
            agents->lists[scope].answerWith({});
    }

    // A library holding the chats, with every other request left waiting for the test.
    std::unique_ptr<ChatLibraryModel>
    loadedLibrary(const QStringList &chatIDs,
                  SessionUser signedIn = userNamed(QStringLiteral("Анна")))
    {
        answerLoad(chatsNamed(chatIDs), std::move(signedIn));
        auto library = makeLibrary();
        runToEnd(library->load());
        // Later calls wait for the test unless it answers them.
        chats->list = {};
        account->user = {};
        return library;
    }

    std::shared_ptr<FakeChats> chats = std::make_shared<FakeChats>();
    std::shared_ptr<FakeProjects> projects = std::make_shared<FakeProjects>();
    std::shared_ptr<FakeAgents> agents = std::make_shared<FakeAgents>();
    std::shared_ptr<FakeModels> models = std::make_shared<FakeModels>();
    std::shared_ptr<FakeWorkspaces> workspaces = std::make_shared<FakeWorkspaces>();
    std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
    std::shared_ptr<MemoryModelPreference> preference = std::make_shared<MemoryModelPreference>();
    std::chrono::milliseconds interval{60'000};
    FakeSleeper sleeper{FakeSleeper::Mode::Hold};
};

} // namespace
} // namespace velmorix::chat
