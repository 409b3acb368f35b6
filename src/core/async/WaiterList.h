#pragma once

#include <QCoro/QCoroTask>

#include <stop_token>
#include <vector>

namespace velmorix {

class Suspension;

// The coroutines waiting for one thing to end, each under its own stop token. Used on one thread.
class WaiterList final
{
public:
    WaiterList() = default;
    WaiterList(const WaiterList &) = delete;
    WaiterList &operator=(const WaiterList &) = delete;

    // Returns after wakeAll(), or throws CancellationError once `stop` is requested first; a
    // waiter that gives up leaves the list. The list must outlive the wait.
    QCoro::Task<> wait(std::stop_token stop);
    // Each waiter resumes later from the event loop, never inside this call.
    void wakeAll();

private:
    std::vector<Suspension *> m_waiters;
};

} // namespace velmorix
