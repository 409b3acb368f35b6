#include "chat/library/ContainerChats.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/wire/ChatServiceError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

QCoro::Task<std::vector<ChatInfo>> fetchContainerChats(APIClient api, QString containerPath,
                                                       QString id, int page, std::stop_token stop)
{
    const QString path = containerPath + u'/' + validatePathID(std::move(id)) + u"/chats"_s;
    const JSONValue reply = co_await api.send(APIRequest::get(path, pageQuery(page)), stop);
    co_return recordsFromArray<ChatInfo>(reply);
}

} // namespace velmorix::chat
