#include "core/async/CancellationError.h"
#include "local/environment/LocalEnvironment.h"
#include "local/link/ActionCall.h"
#include "local/link/LinkMessages.h"
#include "local/support/ActionError.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Code = ActionError::Code;

} // namespace

QCoro::Task<JSONValue> LocalEnvironment::performScreenCall(ActionCall call, JSONValue arguments,
                                                           std::stop_token screenStop,
                                                           std::stop_token stop)
{
    if (!call.workspaceID.isEmpty())
        throw ActionError(Code::Unsupported,
                          u"Действие с окном программы не относится к рабочему пространству: "
                          u"поле workspace_id должно быть пустым."_s);
    if (!call.chatID || !call.turnID)
        throw ActionError(Code::Unsupported, u"У действия с окном программы должны быть чат и "
                                             u"ход: поля chat_id и turn_id."_s);
    if (!m_screen)
        throw ActionError(Code::Unsupported, u"Это устройство не управляет программами."_s);
    if (ActiveCall *entry = activeCall(call.id)) {
        entry->action.phase = RunningAction::Phase::of(RunningAction::Phase::Kind::Running);
        refreshRunningActions();
    }

    ScreenActionCall screenCall{call.id,      call.action,  std::move(arguments), call.actor,
                                *call.chatID, *call.turnID, call.deadline};
    const QPointer<LocalEnvironment> self(this);
    const QString callID = call.id;
    ScreenActionPerforming::ProgressSink sink = [self, callID](ScreenActionProgress progress) {
        return forwardScreenProgress(self, callID, std::move(progress));
    };
    // Held here: the performer may still be working when the environment goes.
    const std::shared_ptr<ScreenActionPerforming> performer = m_screen;
    ScreenActionOutcome outcome;
    try {
        outcome = co_await performer->performScreenAction(std::move(screenCall), std::move(sink),
                                                          screenStop);
    } catch (const CancellationError &) {
        throwIfStopped(stop);
        // The performer gave up on the call's cancel without an outcome of its own.
        throw ActionError(Code::Cancelled, u"Вызов отменён."_s);
    }
    throwIfStopped(stop);

    if (ActiveCall *entry = activeCall(call.id)) {
        entry->screen = outcome.report;
        entry->approvedBy = outcome.report.approvedBy;
        if (!outcome.report.summary.isEmpty())
            entry->action.summary = outcome.report.summary;
    }
    if (const auto *error = std::get_if<ActionError>(&outcome.result))
        throw ActionError(*error);
    co_return std::get<JSONValue>(outcome.result);
}

QCoro::Task<> LocalEnvironment::forwardScreenProgress(QPointer<LocalEnvironment> environment,
                                                      QString callID, ScreenActionProgress progress)
{
    if (environment)
        environment->reportScreenProgress(progress, callID);
    co_return;
}

void LocalEnvironment::reportScreenProgress(const ScreenActionProgress &progress,
                                            const QString &callID)
{
    ActiveCall *entry = activeCall(callID);
    if (entry == nullptr)
        return;
    JSONValue message;
    switch (progress.kind) {
    case ScreenActionProgress::Kind::Paused:
        entry->action.phase = RunningAction::Phase::of(RunningAction::Phase::Kind::Paused);
        message = linkMessages::pausedProgress(callID);
        entry->reminder = message;
        break;
    case ScreenActionProgress::Kind::Running:
        entry->action.phase = RunningAction::Phase::of(RunningAction::Phase::Kind::Running);
        message = linkMessages::runningProgress(callID);
        entry->reminder.reset();
        break;
    case ScreenActionProgress::Kind::WaitingForPerson:
        entry->action.phase = RunningAction::Phase::waitingForApproval(progress.requestID);
        message = linkMessages::progressWaiting(callID, progress.request);
        entry->reminder = message;
        break;
    }
    refreshRunningActions();
    sendSoon(std::move(message));
}

} // namespace velmorix::local
