#include "chat/library/ChatsService.h"

#include "chat/library/CatalogueReplies.h"
#include "chat/wire/ChatServiceError.h"
#include "core/net/APIError.h"

#include <QtCore/QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// Each coroutine takes its own copy of the client and its arguments, so a call in flight does
// not depend on the service or the caller's values staying alive.

constexpr int maxHistoryLimit = 100;

QString chatPath(const QString &id)
{
    return u"/api/v1/chats/"_s + validatePathID(id);
}

QStringList cleanedStatusIDs(const QStringList &ids)
{
    QStringList cleaned;
    QSet<QString> taken;
    for (const QString &id : ids) {
        if (id.isEmpty() || id.contains(u',') || taken.contains(id))
            continue;
        taken.insert(id);
        cleaned.append(id);
    }
    return cleaned;
}

QCoro::Task<std::vector<ChatInfo>> fetchChats(APIClient api, std::stop_token stop)
{
    // Built before the await: GCC 12 miscompiles braced lists inside a co_await expression.
    APIRequest request =
        APIRequest::get(u"/api/v1/chats/list"_s, {{u"include_pinned"_s, u"true"_s}});
    const JSONValue reply = co_await api.send(std::move(request), stop);
    co_return recordsFromArray<ChatInfo>(reply);
}

QCoro::Task<QHash<QString, ChatStatus>> fetchStatuses(APIClient api, QStringList ids,
                                                      std::stop_token stop)
{
    const QStringList cleaned = cleanedStatusIDs(ids);
    QHash<QString, ChatStatus> statuses;
    for (qsizetype start = 0; start < cleaned.size(); start += ChatsService::statusBatchSize) {
        const QStringList batch = cleaned.mid(start, ChatsService::statusBatchSize);
        APIRequest request =
            APIRequest::get(u"/api/v1/chats/statuses"_s, {{u"ids"_s, batch.join(u',')}});
        const JSONValue reply = co_await api.send(std::move(request), stop);
        const JSONValue::Object *entries = reply[u"statuses"].objectValue();
        if (!entries)
            continue;
        for (const auto &[id, status] : *entries)
            statuses.insert(id, ChatStatus::fromJSON(status));
    }
    co_return statuses;
}

QCoro::Task<ChatHistoryPage> fetchPage(APIClient api, QString id, int limit,
                                       std::optional<QString> before, std::stop_token stop)
{
    const QString path = chatPath(id);
    std::vector<QueryItem> query{
        {u"messages_limit"_s, QString::number(std::clamp(limit, 1, maxHistoryLimit))}};
    if (before)
        query.push_back({u"before"_s, *before});
    const JSONValue reply = co_await api.send(APIRequest::get(path, std::move(query)), stop);
    co_return requiredRecord<ChatHistoryPage>(reply);
}

QCoro::Task<> sendRename(APIClient api, QString id, QString title, std::stop_token stop)
{
    const QString path = chatPath(id);
    const JSONValue body =
        JSONValue::object({{u"chat", JSONValue::object({{u"title", std::move(title)}})}});
    co_await api.send(APIRequest::json(APIRequest::Method::Post, path, body), stop);
}

QCoro::Task<> sendDelete(APIClient api, QString id, std::stop_token stop)
{
    const QString path = chatPath(id);
    co_await api.send(APIRequest::del(path), stop);
}

QCoro::Task<bool> sendTogglePin(APIClient api, QString id, std::stop_token stop)
{
    const QString path = chatPath(id) + u"/pin"_s;
    const JSONValue reply = co_await api.send(APIRequest(APIRequest::Method::Post, path), stop);
    const std::optional<bool> pinned = reply[u"pinned"].boolValue();
    if (!pinned)
        throw APIError::malformedResponse();
    co_return *pinned;
}

QCoro::Task<ChatStatus> sendViewed(APIClient api, QString id, std::stop_token stop)
{
    const QString path = chatPath(id) + u"/viewed"_s;
    const JSONValue reply = co_await api.send(APIRequest(APIRequest::Method::Post, path), stop);
    co_return ChatStatus::fromJSON(reply);
}

} // namespace

QCoro::Task<std::vector<ChatInfo>> ChatsService::listChats(std::stop_token stop)
{
    return fetchChats(m_api, std::move(stop));
}

QCoro::Task<QHash<QString, ChatStatus>> ChatsService::chatStatuses(QStringList ids,
                                                                   std::stop_token stop)
{
    return fetchStatuses(m_api, std::move(ids), std::move(stop));
}

QCoro::Task<ChatHistoryPage> ChatsService::chat(QString id, int limit,
                                                std::optional<QString> before, std::stop_token stop)
{
    return fetchPage(m_api, std::move(id), limit, std::move(before), std::move(stop));
}

QCoro::Task<> ChatsService::renameChat(QString id, QString title, std::stop_token stop)
{
    return sendRename(m_api, std::move(id), std::move(title), std::move(stop));
}

QCoro::Task<> ChatsService::deleteChat(QString id, std::stop_token stop)
{
    return sendDelete(m_api, std::move(id), std::move(stop));
}

QCoro::Task<bool> ChatsService::togglePin(QString id, std::stop_token stop)
{
    return sendTogglePin(m_api, std::move(id), std::move(stop));
}

QCoro::Task<ChatStatus> ChatsService::markViewed(QString id, std::stop_token stop)
{
    return sendViewed(m_api, std::move(id), std::move(stop));
}

} // namespace velmorix::chat
