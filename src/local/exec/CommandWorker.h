#pragma once

#include "local/exec/CommandSpec.h"
#include "local/exec/RunningCommand.h"

#include <QtCore/QPromise>
#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <optional>

namespace velmorix::local {

// What the worker tells the run once the program has been started, or could not be.
struct StartReport
{
    std::shared_ptr<RunningCommand> command;
    // The error number of a failed start; 0 when it started.
    int error = 0;
};

// What the worker tells the run at the end.
struct RunReport
{
    CommandOutcome outcome;
    // The launcher's reason when it failed before the program ran.
    std::optional<QString> launchFailure;
};

// The one thread of a run: it spawns the launcher (so the launcher's parent-death signal follows
// this thread, which ends only after the reap), then polls the two output pipes, the launcher's
// status pipe, its pidfd and the stop eventfd, keeps the head and tail of each stream, sends the
// stop and time-out signals, and reaps the process by its own identifier, never with -1.
class CommandWorker
{
public:
    static void start(CommandSpec spec, std::chrono::steady_clock::time_point started,
                      QPromise<StartReport> startPromise, QPromise<RunReport> runPromise);

    // Grace the launcher gets after SIGTERM (it kills the program itself after 2 s) before the
    // runner kills it.
    static constexpr std::chrono::milliseconds lastResort{3000};
    // How long the streams may stay open after the launcher has ended.
    static constexpr std::chrono::milliseconds drainLimit{1000};
};

} // namespace velmorix::local
