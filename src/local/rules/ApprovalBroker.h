#pragma once

#include "local/rules/ApprovalRequest.h"
#include "local/rules/ApprovalUpdates.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace velmorix::local {

class DeadlineTimers;

// The one place where actions wait for a person. Each request ends exactly once: answered,
// expired (on a clock that counts suspend time) or withdrawn; whichever comes first wins and the
// others find nothing. Lives on one thread.
class ApprovalBroker
{
public:
    explicit ApprovalBroker(std::shared_ptr<DeadlineTimers> timers);
    // Withdraws whatever still waits, so no caller waits for a broker that is gone.
    ~ApprovalBroker();
    ApprovalBroker(const ApprovalBroker &) = delete;
    ApprovalBroker &operator=(const ApprovalBroker &) = delete;

    std::vector<ApprovalRequest> pendingRequests() const;
    // A new watcher; it first receives the present list (possibly empty).
    ApprovalUpdates updates();
    // False when no request with that id waits (never queued, or already ended).
    bool resolve(const QString &id, ApprovalAnswer answer);
    // Waits for the outcome; `now` is the moment the remaining lifetime is measured from. Not
    // ended by stopping the caller's task: the caller withdraws instead.
    QCoro::Task<ApprovalOutcome> request(ApprovalRequest request, QDateTime now);
    void cancel(const QString &callID);
    void cancelWorkspace(const QString &workspaceID);
    void cancelAll();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
