#pragma once

#include "local/rules/ApprovalRequest.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix {
class Suspension;
}

namespace velmorix::local {

// A watcher's view of the broker's pending list that keeps only the newest list: a slow reader
// skips to the latest. Letting it go unregisters it at the next publication.
class ApprovalUpdates
{
public:
    struct Channel
    {
        std::optional<std::vector<ApprovalRequest>> latest;
        Suspension *waiting = nullptr;
        bool brokerGone = false;
        bool readerGone = false;

        void offer(std::vector<ApprovalRequest> list);
        void close();
    };

    explicit ApprovalUpdates(std::shared_ptr<Channel> channel) : m_channel(std::move(channel)) {}
    ApprovalUpdates(ApprovalUpdates &&) noexcept = default;
    ApprovalUpdates &operator=(ApprovalUpdates &&) noexcept;
    ApprovalUpdates(const ApprovalUpdates &) = delete;
    ApprovalUpdates &operator=(const ApprovalUpdates &) = delete;
    ~ApprovalUpdates();

    // The newest list not yet taken, waiting for one when none is; nothing once the broker is
    // gone. Throws CancellationError when stopped.
    QCoro::Task<std::optional<std::vector<ApprovalRequest>>> next(std::stop_token stop);

private:
    std::shared_ptr<Channel> m_channel;
};

} // namespace velmorix::local
