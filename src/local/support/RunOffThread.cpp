#include "local/support/RunOffThread.h"

#include "core/async/Suspension.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>

#include <exception>
#include <memory>

namespace velmorix::local {

QCoro::Task<> runOffThread(std::function<void()> work)
{
    auto failure = std::make_shared<std::exception_ptr>();
    QFutureWatcher<void> watcher;
    Suspension suspension(std::stop_token{});
    QObject::connect(&watcher, &QFutureWatcherBase::finished, suspension.context(),
                     [&suspension] { suspension.wake(); });
    watcher.setFuture(QtConcurrent::run([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    }));
    co_await suspension;
    if (*failure)
        std::rethrow_exception(*failure);
}

} // namespace velmorix::local
