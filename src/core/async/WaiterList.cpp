#include "core/async/WaiterList.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <algorithm>
#include <utility>

namespace velmorix {

QCoro::Task<> WaiterList::wait(std::stop_token stop)
{
    Suspension suspension(std::move(stop));
    m_waiters.push_back(&suspension);
    try {
        co_await suspension;
    } catch (const CancellationError &) {
        std::erase(m_waiters, &suspension);
        throw;
    }
}

void WaiterList::wakeAll()
{
    for (Suspension *waiter : std::exchange(m_waiters, {}))
        waiter->wake();
}

} // namespace velmorix
