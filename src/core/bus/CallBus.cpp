#include "core/bus/CallBus.h"

#include "core/async/AwaitSignal.h"

#include <QtDBus/QDBusError>
#include <QtDBus/QDBusPendingCallWatcher>

using namespace Qt::StringLiterals;

namespace velmorix {

QCoro::Task<QDBusMessage> callBus(QDBusConnection bus, QDBusMessage call,
                                  std::chrono::milliseconds timeout, std::stop_token stop)
{
    throwIfStopped(stop);
    // The bus drops its pending call after the same time, so nothing waits on past our own end.
    const int timeoutMs =
        static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
    // A call that fails at once (no connection) has finished already.
    if (!watcher.isFinished())
        co_await awaitSignal(&watcher, &QDBusPendingCallWatcher::finished, std::move(stop),
                             timeout);
    if (!watcher.isFinished()) {
        co_return call.createErrorReply(
            QDBusError::NoReply,
            u"No answer to %1 within %2 ms"_s.arg(call.member()).arg(timeoutMs));
    }
    co_return watcher.reply();
}

bool hasAnswer(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

} // namespace velmorix
