#include "chat/library/ModelsService.h"

#include "chat/library/CatalogueReplies.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<std::vector<ChatModelOption>> fetchModels(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/models"_s), stop);
    co_return recordsFromArray<ChatModelOption>(reply[u"data"]);
}

} // namespace

QCoro::Task<std::vector<ChatModelOption>> ModelsService::models(std::stop_token stop)
{
    return fetchModels(m_api, std::move(stop));
}

} // namespace velmorix::chat
