#include "chat/library/ProjectsService.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/library/ContainerChats.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<std::vector<ChatProject>> fetchProjects(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/projects"_s), stop);
    co_return recordsFromArray<ChatProject>(reply);
}

} // namespace

QCoro::Task<std::vector<ChatProject>> ProjectsService::projects(std::stop_token stop)
{
    return fetchProjects(m_api, std::move(stop));
}

QCoro::Task<std::vector<ChatInfo>> ProjectsService::projectChats(QString id, int page,
                                                                 std::stop_token stop)
{
    return fetchContainerChats(m_api, u"/api/v1/projects"_s, std::move(id), page, std::move(stop));
}

} // namespace velmorix::chat
