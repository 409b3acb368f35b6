#include "chat/library/WorkspacesService.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/library/ContainerChats.h"
#include "chat/wire/ChatServiceError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QString workspacesPath()
{
    return u"/api/v1/corvalint/workspaces"_s;
}

QString workspacePath(QString id)
{
    return workspacesPath() + u'/' + validatePathID(std::move(id));
}

QCoro::Task<std::vector<CodeWorkspace>> fetchWorkspaces(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(workspacesPath()), stop);
    co_return recordsFromArray<CodeWorkspace>(reply);
}

QCoro::Task<CodeWorkspace> sendCreate(APIClient api, QString name, std::optional<QString> runnerID,
                                      std::stop_token stop)
{
    JSONValue::Object body;
    body.insert(u"name"_s, name);
    if (runnerID)
        body.insert(u"runner_id"_s, *runnerID);
    const JSONValue reply = co_await api.send(
        APIRequest::json(APIRequest::Method::Post, workspacesPath(), JSONValue(std::move(body))),
        stop);
    co_return requiredRecord<CodeWorkspace>(reply);
}

QCoro::Task<> sendDelete(APIClient api, QString id, std::stop_token stop)
{
    const QString path = workspacePath(std::move(id));
    co_await api.send(APIRequest::del(path), stop);
}

} // namespace

QCoro::Task<std::vector<CodeWorkspace>> WorkspacesService::workspaces(std::stop_token stop)
{
    return fetchWorkspaces(m_api, std::move(stop));
}

QCoro::Task<CodeWorkspace> WorkspacesService::createWorkspace(QString name,
                                                              std::optional<QString> runnerID,
                                                              std::stop_token stop)
{
    return sendCreate(m_api, std::move(name), std::move(runnerID), std::move(stop));
}

QCoro::Task<> WorkspacesService::deleteWorkspace(QString id, std::stop_token stop)
{
    return sendDelete(m_api, std::move(id), std::move(stop));
}

QCoro::Task<std::vector<ChatInfo>> WorkspacesService::workspaceChats(QString id, int page,
                                                                     std::stop_token stop)
{
    return fetchContainerChats(m_api, workspacesPath(), std::move(id), page, std::move(stop));
}

} // namespace velmorix::chat
