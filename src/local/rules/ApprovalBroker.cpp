#include "local/rules/ApprovalBroker.h"

#include "core/async/Suspension.h"
#include "local/rules/DeadlineTimer.h"

#include <algorithm>
#include <functional>
#include <map>

namespace velmorix::local {

namespace {

// The suspended caller of one request: woken once, with its outcome set first.
struct Waiter
{
    std::optional<ApprovalOutcome> outcome;
    Suspension *suspension = nullptr;

    void resume(ApprovalOutcome result)
    {
        outcome = result;
        if (suspension)
            suspension->wake();
    }
};

struct Pending
{
    ApprovalRequest request;
    std::shared_ptr<Waiter> waiter;
    std::unique_ptr<DeadlineTimer> expiry;
};

} // namespace

struct ApprovalBroker::State
{
    std::shared_ptr<DeadlineTimers> timers;
    std::map<QString, Pending> pending;
    std::vector<QString> order;
    std::vector<std::shared_ptr<ApprovalUpdates::Channel>> observers;

    std::vector<ApprovalRequest> list() const
    {
        std::vector<ApprovalRequest> requests;
        for (const QString &id : order) {
            if (const auto found = pending.find(id); found != pending.end())
                requests.push_back(found->second.request);
        }
        return requests;
    }

    void publish()
    {
        std::erase_if(observers, [](const auto &channel) { return channel->readerGone; });
        const std::vector<ApprovalRequest> current = list();
        for (const auto &channel : observers)
            channel->offer(current);
    }

    // Every way out goes through here: the entry leaves first, so a later way out finds nothing.
    bool finish(const QString &id, ApprovalOutcome outcome)
    {
        const auto found = pending.find(id);
        if (found == pending.end())
            return false;
        Pending entry = std::move(found->second);
        pending.erase(found);
        std::erase(order, id);
        entry.expiry.reset();
        entry.waiter->resume(outcome);
        publish();
        return true;
    }

    void withdrawWhere(const std::function<bool(const ApprovalRequest &)> &matches)
    {
        for (const ApprovalRequest &request : list()) {
            if (matches(request))
                finish(request.id, ApprovalOutcome::withdrawn());
        }
    }
};

namespace {

QCoro::Task<ApprovalOutcome> waitIn(std::shared_ptr<ApprovalBroker::State> state,
                                    ApprovalRequest request, QDateTime now)
{
    const qint64 remaining = now.msecsTo(request.expiresAt);
    if (remaining <= 0)
        co_return ApprovalOutcome::expired();
    auto waiter = std::make_shared<Waiter>();
    Suspension suspension(std::stop_token{});
    waiter->suspension = &suspension;
    const QString id = request.id;
    std::weak_ptr<ApprovalBroker::State> weak = state;
    auto expiry = state->timers->start(std::chrono::milliseconds(remaining), [weak, id] {
        if (const auto alive = weak.lock())
            alive->finish(id, ApprovalOutcome::expired());
    });
    state->pending[id] = Pending{std::move(request), waiter, std::move(expiry)};
    state->order.push_back(id);
    state->publish();
    // The waiting caller does not keep the broker alive.
    state.reset();
    co_await suspension;
    const ApprovalOutcome outcome = *waiter->outcome;
    co_return outcome;
}

} // namespace

ApprovalBroker::ApprovalBroker(std::shared_ptr<DeadlineTimers> timers)
    : m_state(std::make_shared<State>())
{
    m_state->timers = std::move(timers);
}

ApprovalBroker::~ApprovalBroker()
{
    cancelAll();
    for (const auto &channel : m_state->observers)
        channel->close();
}

std::vector<ApprovalRequest> ApprovalBroker::pendingRequests() const
{
    return m_state->list();
}

ApprovalUpdates ApprovalBroker::updates()
{
    auto channel = std::make_shared<ApprovalUpdates::Channel>();
    channel->offer(m_state->list());
    m_state->observers.push_back(channel);
    return ApprovalUpdates(std::move(channel));
}

bool ApprovalBroker::resolve(const QString &id, ApprovalAnswer answer)
{
    return m_state->finish(id, ApprovalOutcome::answered(answer));
}

QCoro::Task<ApprovalOutcome> ApprovalBroker::request(ApprovalRequest request, QDateTime now)
{
    return waitIn(m_state, std::move(request), std::move(now));
}

void ApprovalBroker::cancel(const QString &callID)
{
    m_state->withdrawWhere(
        [&](const ApprovalRequest &request) { return request.callID == callID; });
}

void ApprovalBroker::cancelWorkspace(const QString &workspaceID)
{
    m_state->withdrawWhere(
        [&](const ApprovalRequest &request) { return request.workspaceID == workspaceID; });
}

void ApprovalBroker::cancelAll()
{
    m_state->withdrawWhere([](const ApprovalRequest &) { return true; });
}

} // namespace velmorix::local
