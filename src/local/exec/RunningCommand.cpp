#include "local/exec/RunningCommand.h"

#include "core/async/Suspension.h"
#include "local/exec/CommandWorker.h"
#include "local/support/ActionError.h"

#include <QtCore/QFutureWatcher>

#include <sys/eventfd.h>

#include <cstring>

namespace velmorix::local {

using namespace Qt::StringLiterals;

namespace {

// Waits for the worker without blocking this thread; not cancellable, since a started program
// must be waited for to its end whatever happens to the caller.
template <typename T>
QCoro::Task<T> resultOf(QFuture<T> future)
{
    QFutureWatcher<T> watcher;
    Suspension suspension(std::stop_token{});
    QObject::connect(&watcher, &QFutureWatcherBase::finished, suspension.context(),
                     [&suspension] { suspension.wake(); });
    watcher.setFuture(future);
    co_await suspension;
    co_return future.result();
}

ActionError startFailure(const QString &reason)
{
    return ActionError(ActionError::Code::Internal,
                       u"Не удалось запустить команду: "_s + reason + u"."_s);
}

} // namespace

RunningCommand::RunningCommand(pid_t processID, Descriptor wake)
    : m_processID(processID), m_wake(std::move(wake))
{}

void RunningCommand::requestStop()
{
    m_stopRequested.store(true);
    ::eventfd_write(m_wake.raw(), 1);
}

QCoro::Task<CommandOutcome> RunningCommand::run(CommandSpec spec, OnStart onStart,
                                                std::stop_token stop)
{
    const auto started = std::chrono::steady_clock::now();
    QPromise<StartReport> startPromise;
    QPromise<RunReport> runPromise;
    QFuture<StartReport> startFuture = startPromise.future();
    QFuture<RunReport> runFuture = runPromise.future();
    CommandWorker::start(std::move(spec), started, std::move(startPromise), std::move(runPromise));

    const StartReport start = co_await resultOf(startFuture);
    if (!start.command)
        throw startFailure(QString::fromLocal8Bit(std::strerror(start.error)));
    if (onStart)
        onStart(start.command);
    const std::stop_callback onStop(stop, [command = start.command] { command->requestStop(); });
    const RunReport report = co_await resultOf(runFuture);
    if (report.launchFailure)
        throw startFailure(*report.launchFailure);
    co_return report.outcome;
}

} // namespace velmorix::local
