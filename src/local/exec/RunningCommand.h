#pragma once

#include "local/exec/CommandSpec.h"
#include "local/support/Descriptor.h"

#include <QCoro/QCoroTask>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace velmorix::local {

// A started program, shared by its run, the process registry and whoever stops it. Every signal
// and the reaping are done by the run's own worker thread, which is the only one that waits for
// the process: a stop only sets a flag and wakes that thread, so no signal can ever reach a
// process identifier that was reaped and reused.
class RunningCommand
{
public:
    using OnStart = std::function<void(const std::shared_ptr<RunningCommand> &)>;

    RunningCommand(pid_t processID, Descriptor wake);

    pid_t processID() const { return m_processID; }
    // Any thread, any number of times, also after the end: the program gets SIGTERM, and SIGKILL
    // 2 seconds later if it has not ended.
    void requestStop();
    bool stopRequested() const { return m_stopRequested.load(); }
    // The descriptor the worker waits on for stops.
    int wakeDescriptor() const { return m_wake.raw(); }

    // Starts the program and waits (never blocking the caller's thread) until it has ended, its
    // leftovers are gone and it is reaped. `onStart` is called once, on the caller's thread, right
    // after the start; never when the start fails. A stop of `stop` stops the program and the run
    // still waits for the outcome. A start that fails is ActionError internal.
    static QCoro::Task<CommandOutcome> run(CommandSpec spec, OnStart onStart, std::stop_token stop);

private:
    const pid_t m_processID;
    std::atomic<bool> m_stopRequested = false;
    Descriptor m_wake;
};

} // namespace velmorix::local
