#include "local/rules/ApprovalUpdates.h"

#include "core/async/Suspension.h"

namespace velmorix::local {

namespace {

// Registers the reader's wait with the channel for exactly as long as the wait lasts.
struct WaitingMark
{
    ApprovalUpdates::Channel &channel;
    WaitingMark(ApprovalUpdates::Channel &c, Suspension &suspension) : channel(c)
    {
        channel.waiting = &suspension;
    }
    WaitingMark(const WaitingMark &) = delete;
    WaitingMark &operator=(const WaitingMark &) = delete;
    ~WaitingMark() { channel.waiting = nullptr; }
};

QCoro::Task<std::optional<std::vector<ApprovalRequest>>>
receive(std::shared_ptr<ApprovalUpdates::Channel> channel, std::stop_token stop)
{
    while (!channel->latest && !channel->brokerGone) {
        Suspension suspension(stop);
        const WaitingMark mark(*channel, suspension);
        co_await suspension;
    }
    if (!channel->latest)
        co_return std::nullopt;
    std::optional<std::vector<ApprovalRequest>> list = std::exchange(channel->latest, std::nullopt);
    co_return list;
}

} // namespace

void ApprovalUpdates::Channel::offer(std::vector<ApprovalRequest> list)
{
    latest = std::move(list);
    if (waiting)
        waiting->wake();
}

void ApprovalUpdates::Channel::close()
{
    brokerGone = true;
    if (waiting)
        waiting->wake();
}

ApprovalUpdates &ApprovalUpdates::operator=(ApprovalUpdates &&other) noexcept
{
    if (this != &other) {
        if (m_channel)
            m_channel->readerGone = true;
        m_channel = std::move(other.m_channel);
    }
    return *this;
}

ApprovalUpdates::~ApprovalUpdates()
{
    if (m_channel)
        m_channel->readerGone = true;
}

QCoro::Task<std::optional<std::vector<ApprovalRequest>>> ApprovalUpdates::next(std::stop_token stop)
{
    return receive(m_channel, std::move(stop));
}

} // namespace velmorix::local
