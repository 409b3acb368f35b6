#pragma once

#include "local/exec/CommandSpec.h"
#include "local/exec/RunningCommand.h"
#include "local/exec/SandboxLaunch.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <stop_token>

namespace velmorix::local {

// Runs `spec` under `plan` (as given when there is none) and then lets the plan finish: its
// `finished` is called after the run, and also after a start that failed, whose ActionError is
// passed on unless finishing throws its own.
QCoro::Task<CommandOutcome> runPlanned(CommandSpec spec, std::optional<SandboxPlan> plan,
                                       RunningCommand::OnStart onStart, std::stop_token stop);

} // namespace velmorix::local
