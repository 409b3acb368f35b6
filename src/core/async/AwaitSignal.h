#pragma once

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <optional>
#include <stop_token>

namespace velmorix {

// Waits for one emission of `signal` by `sender`. Gives false when `timeout` passes first or the
// sender is destroyed, and throws CancellationError once stop is requested. It connects only when
// called, so check the sender's state first for an event that may have happened already; for
// events that repeat (messages), feed an AsyncStream from the signal instead.
template <std::derived_from<QObject> Sender, typename Signal>
QCoro::Task<bool> awaitSignal(Sender *sender, Signal signal, std::stop_token stop,
                              std::optional<std::chrono::milliseconds> timeout = std::nullopt)
{
    throwIfStopped(stop);
    if (sender == nullptr)
        co_return false;
    bool emitted = false;
    Suspension suspension(std::move(stop));
    QObject::connect(sender, signal, suspension.context(), [&emitted, &suspension] {
        emitted = true;
        suspension.wake();
    });
    QObject::connect(sender, &QObject::destroyed, suspension.context(),
                     [&suspension] { suspension.wake(); });
    std::optional<QTimer> timer;
    if (timeout) {
        timer.emplace();
        timer->setSingleShot(true);
        QObject::connect(&*timer, &QTimer::timeout, suspension.context(),
                         [&suspension] { suspension.wake(); });
        timer->start(std::max(*timeout, std::chrono::milliseconds(0)));
    }
    co_await suspension;
    co_return emitted;
}

} // namespace velmorix
