#pragma once

#include "chat/library/ChatsServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// The chats over the shared API client. Holds nothing but the client, so copies are free and
// calls may overlap; nothing is cached or retried.
class ChatsService final : public ChatsServicing
{
public:
    // At most this many ids travel in one statuses request.
    static constexpr qsizetype statusBatchSize = 50;

    explicit ChatsService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    // A reply that is no bare array is malformed; chats that do not read are left out.
    QCoro::Task<std::vector<ChatInfo>> listChats(std::stop_token stop) override;
    // Empty ids, ids with a "," and repeats are dropped first; none left sends nothing. A batch
    // whose reply holds no "statuses" object adds nothing.
    QCoro::Task<QHash<QString, ChatStatus>> chatStatuses(QStringList ids,
                                                         std::stop_token stop) override;
    // A reply that gives no page is malformed.
    QCoro::Task<ChatHistoryPage> chat(QString id, int limit, std::optional<QString> before,
                                      std::stop_token stop) override;
    QCoro::Task<> renameChat(QString id, QString title, std::stop_token stop) override;
    QCoro::Task<> deleteChat(QString id, std::stop_token stop) override;
    // A reply without a JSON boolean "pinned" is malformed.
    QCoro::Task<bool> togglePin(QString id, std::stop_token stop) override;
    QCoro::Task<ChatStatus> markViewed(QString id, std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
