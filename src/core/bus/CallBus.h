#pragma once

#include <QCoro/QCoroTask>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <chrono>
#include <stop_token>

namespace velmorix {

// Sends one D-Bus method call and waits for its answer without holding up the thread. Gives the
// reply, or an error message: the bus's own error, or "org.freedesktop.DBus.Error.NoReply" once
// `timeout` has passed without an answer (also for a peer that never answers). Throws
// CancellationError once stop is requested; the answer, should it come later, is dropped.
QCoro::Task<QDBusMessage> callBus(QDBusConnection bus, QDBusMessage call,
                                  std::chrono::milliseconds timeout, std::stop_token stop);

// True for a reply (not an error) that carries at least one argument.
bool hasAnswer(const QDBusMessage &reply);

} // namespace velmorix
