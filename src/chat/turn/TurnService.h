#pragma once

#include "chat/turn/TurnServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// The turn endpoint over the shared API client. Holds nothing but the client, so copies are
// interchangeable and calls may overlap.
class TurnService final : public TurnServicing
{
public:
    explicit TurnService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    AsyncStream<TurnFrame> start(TurnRequest request) override;
    // A refusal below 500 says no turn runs, except 408 and 429 (try again) and 400, 401 and
    // 403, which say nothing about the turn: those throw like every other failure.
    QCoro::Task<CurrentTurn> current(QString chatID, std::stop_token stop) override;
    AsyncStream<TurnFrame> resume(QString chatID, QString since) override;
    // True only for a reply object whose "status" is the JSON boolean true.
    QCoro::Task<bool> cancel(QString chatID, std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
