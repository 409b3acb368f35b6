#include "local/exec/PlannedRun.h"

#include "local/support/ActionError.h"

#include <exception>

namespace velmorix::local {

QCoro::Task<CommandOutcome> runPlanned(CommandSpec spec, std::optional<SandboxPlan> plan,
                                       RunningCommand::OnStart onStart, std::stop_token stop)
{
    std::function<void(bool)> finished;
    if (plan) {
        spec.wrapper = plan->wrapper;
        spec.policy = plan->policy;
        spec.inherited = plan->inherited;
        if (plan->environment)
            spec.environment = *plan->environment;
        finished = plan->finished;
    }
    CommandOutcome outcome;
    std::exception_ptr startFailure;
    try {
        outcome = co_await RunningCommand::run(std::move(spec), std::move(onStart), stop);
    } catch (const ActionError &) {
        startFailure = std::current_exception();
    }
    if (finished)
        finished(startFailure != nullptr);
    if (startFailure)
        std::rethrow_exception(startFailure);
    co_return outcome;
}

} // namespace velmorix::local
