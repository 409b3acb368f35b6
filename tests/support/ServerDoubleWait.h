#pragma once

#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>

namespace velmorix {

// Runs the event loop until done() holds, checking it again whenever sender emits signal, and
// gives up after timeout; returns whether done() held. Used by the server double's waits, whose
// state changes only when its own signal says so.
template <typename Sender, typename Signal, typename Predicate>
bool waitForSignalledState(const Sender *sender, Signal signal, Predicate done,
                           std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    deadline.start(timeout);
    loop.exec();
    return done();
}

} // namespace velmorix
