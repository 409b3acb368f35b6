#include "chat/library/ProjectsService.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/wire/ChatServiceError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<std::vector<ChatProject>> fetchProjects(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/projects"_s), stop);
    co_return recordsFromArray<ChatProject>(reply);
}

QCoro::Task<std::vector<ChatInfo>> fetchProjectChats(APIClient api, QString id, int page,
                                                     std::stop_token stop)
{
    const QString path = u"/api/v1/projects/"_s + validatePathID(std::move(id)) + u"/chats"_s;
    const JSONValue reply = co_await api.send(APIRequest::get(path, pageQuery(page)), stop);
    co_return recordsFromArray<ChatInfo>(reply);
}

} // namespace

QCoro::Task<std::vector<ChatProject>> ProjectsService::projects(std::stop_token stop)
{
    return fetchProjects(m_api, std::move(stop));
}

QCoro::Task<std::vector<ChatInfo>> ProjectsService::projectChats(QString id, int page,
                                                                 std::stop_token stop)
{
    return fetchProjectChats(m_api, std::move(id), page, std::move(stop));
}

} // namespace velmorix::chat
