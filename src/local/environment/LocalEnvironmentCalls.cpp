#include "core/async/CancellationError.h"
#include "local/checkpoints/Checkpoints.h"
#include "local/checkpoints/Journal.h"
#include "local/environment/CallSummary.h"
#include "local/environment/LocalEnvironment.h"
#include "local/environment/SeenCalls.h"
#include "local/exec/ActionExecutor.h"
#include "local/exec/FileReading.h"
#include "local/exec/ProcessRegistry.h"
#include "local/link/AccessDecisionFailure.h"
#include "local/link/AccessDecisionVerifier.h"
#include "local/link/ActionCall.h"
#include "local/link/LinkMessages.h"
#include "local/rules/ApprovalBroker.h"
#include "local/rules/DefaultFolderStore.h"
#include "local/rules/PermissionEngine.h"
#include "local/rules/WorkspaceFolders.h"
#include "local/support/ActionError.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Code = ActionError::Code;

// Server times are compared with this margin.
constexpr qint64 clockMarginSeconds = 30;
// A redelivered call is ignored at least this long after its acceptance.
constexpr qint64 seenAtLeastSeconds = 3600;

ActionError unknownAction(const QString &action)
{
    return {Code::Unsupported, u"Устройство не умеет действие «"_s + action + u"»."_s};
}

const QString cancelledText = u"Вызов отменён."_s;

// The value `work` gives, computed on a pool thread; an exception it throws is rethrown here.
template <typename T>
QCoro::Task<T> computed(std::function<T()> work)
{
    auto result = std::make_shared<std::optional<T>>();
    std::function<void()> job = [result, work = std::move(work)] { result->emplace(work()); };
    co_await runOffThread(std::move(job));
    T value = std::move(**result);
    co_return value;
}

JournalEntry::Outcome outcomeOf(const std::variant<JSONValue, ActionError> &result)
{
    const auto *error = std::get_if<ActionError>(&result);
    if (error == nullptr)
        return JournalEntry::Outcome::Ok;
    switch (error->code) {
    case Code::Denied:
    case Code::ApprovalTimeout:
    case Code::SecretBlocked:
    case Code::PermissionRequired:
        return JournalEntry::Outcome::Denied;
    default:
        return JournalEntry::Outcome::Failed;
    }
}

} // namespace

// Intake ----------------------------------------------------------------------------------------

QCoro::Task<> LocalEnvironment::receiveCall(ActionCall call, std::stop_token stop)
{
    const QDateTime now = m_clock();
    m_seenCalls->prune(now);
    if (m_active.contains(call.id) || m_seenCalls->contains(call.id))
        co_return;
    const std::optional<DeviceRecord> record = m_link->validRecord();
    if (!record)
        co_return;

    QDateTime decisionExpiry;
    std::optional<AccessDecisionFailure> refusal;
    try {
        decisionExpiry = AccessDecisionVerifier(record->serverKey, record->id).verify(call, now);
    } catch (const AccessDecisionFailure &failure) {
        refusal = failure;
    }
    if (refusal) {
        // Not remembered: a redelivery is verified again and answered again.
        ActionError error(Code::DecisionInvalid,
                          u"Решение о доступе не прошло проверку на компьютере; действие не "
                          u"выполнено."_s);
        co_await finishCall(std::move(call), std::move(error), std::nullopt,
                            u"решение о доступе: "_s + rawValue(refusal->kind), stop);
        co_return;
    }

    // Kept until the decision can no longer be valid, so that a replay after a restart finds
    // it; memory is updated at once, before the write.
    const QDateTime keepUntil =
        std::max(now.addSecs(seenAtLeastSeconds), decisionExpiry.addSecs(clockMarginSeconds));
    QCoro::Task<bool> remembered = m_seenCalls->remember(call.id, keepUntil, stop);

    ActiveCall active;
    active.action.id = call.id;
    active.action.action = call.action;
    active.action.workspaceID = call.workspaceID;
    active.action.chatID = call.chatID;
    active.action.turnID = call.turnID;
    active.action.actor = call.actor;
    active.action.startedAt = now;
    active.action.phase = RunningAction::Phase::of(RunningAction::Phase::Kind::Checking);
    m_active.insert_or_assign(call.id, std::move(active));
    auto screenStop = std::make_shared<std::stop_source>();
    if (ScreenActions::isScreenAction(call.action))
        m_screenStops.insert(call.id, screenStop);
    refreshRunningActions();

    // The call runs only once it is on disk as seen; a failed write leaves it in memory, which
    // still guards this run.
    co_await std::move(remembered);
    throwIfStopped(stop);
    co_await m_link->sendNow(linkMessages::accepted(call.id), stop);
    throwIfStopped(stop);
    co_await reportActivityState(stop);
    throwIfStopped(stop);
    m_calls.run([this, call = std::move(call), screenStop](std::stop_token callStop) {
        return runCall(call, screenStop, std::move(callStop));
    });
}

QCoro::Task<> LocalEnvironment::runCall(ActionCall call,
                                        std::shared_ptr<std::stop_source> screenStop,
                                        std::stop_token stop)
{
    Result result = JSONValue();
    try {
        result = co_await performCall(call, screenStop->get_token(), stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const ActionError &error) {
        result = error;
    } catch (const std::exception &) {
        result = ActionError(Code::Internal, u"Внутренняя ошибка устройства."_s);
    }
    // Work that ran on to its end after a stop returns normally; the environment may be gone.
    throwIfStopped(stop);
    std::optional<ActiveCall> snapshot;
    if (const ActiveCall *entry = activeCall(call.id))
        snapshot = *entry;
    std::optional<QString> detail;
    if (const auto *data = std::get_if<JSONValue>(&result); data && call.action == "exec"_L1)
        detail = callSummary::exitDetail(*data);
    co_await finishCall(std::move(call), std::move(result), std::move(snapshot), std::move(detail),
                        stop);
}

QCoro::Task<JSONValue> LocalEnvironment::performCall(ActionCall call, std::stop_token screenStop,
                                                     std::stop_token stop)
{
    if (call.deadline && m_clock() >= call.deadline->addSecs(clockMarginSeconds))
        throw ActionError(Code::Cancelled, u"Срок вызова истёк до начала выполнения."_s);
    const ActionError notAnObject(Code::Unsupported, u"Аргументы вызова — не объект JSON."_s);
    if (!call.args)
        throw notAnObject;
    JSONValue arguments;
    try {
        arguments = JSONValue::parseText(*call.args);
    } catch (const JSONValue::Failure &) {
        throw notAnObject;
    }
    if (arguments.objectValue() == nullptr)
        throw notAnObject;
    if (ActiveCall *entry = activeCall(call.id)) {
        entry->action.summary = callSummary::summary(call.action, arguments);
        refreshRunningActions();
    }

    if (ScreenActions::isScreenAction(call.action))
        co_return co_await performScreenCall(std::move(call), std::move(arguments),
                                             std::move(screenStop), stop);
    if (call.action == "capacity"_L1) {
        if (ActiveCall *entry = activeCall(call.id))
            entry->approvedBy = ApprovalSource::Mode;
        std::optional<NetworkAccess> network;
        if (const std::optional<WorkspaceFolder> folder = m_folderStore->folder(call.workspaceID))
            network = m_permissions->isNetworkClosed(*folder) ? NetworkAccess::Closed
                                                              : NetworkAccess::Open;
        // The sandbox's first tier() probes and blocks.
        const ActionExecutor executor = *m_executor;
        std::function<JSONValue()> report = [executor, network] {
            return executor.capacityReport(network);
        };
        JSONValue capacity = co_await computed(std::move(report));
        throwIfStopped(stop);
        co_return capacity;
    }
    if (call.action == "forget"_L1)
        co_return co_await performForget(std::move(call), stop);

    const WorkspaceFolder folder = co_await resolveFolder(call, stop);
    if (ActiveCall *entry = activeCall(call.id))
        entry->folder = folder;
    co_return co_await performInFolder(std::move(call), std::move(arguments), folder, stop);
}

QCoro::Task<WorkspaceFolder> LocalEnvironment::resolveFolder(ActionCall call, std::stop_token stop)
{
    if (call.workspaceID.isEmpty()) {
        if (!callSummary::chatCommandActions().contains(call.action))
            throw unknownAction(call.action);
        if (!m_defaultFolder->settings().isEnabled)
            throw ActionError(Code::Denied, DefaultFolder::chatCommandsOffText);
        WorkspaceFolder folder = co_await m_defaultFolder->prepare();
        throwIfStopped(stop);
        co_return folder;
    }
    const std::optional<WorkspaceFolder> folder = m_folderStore->folder(call.workspaceID);
    if (!folder)
        throw ActionError(Code::WorkspaceUnknown,
                          u"Для этого рабочего пространства на компьютере нет папки: человек "
                          u"должен выбрать её в приложении."_s);
    co_return WorkspaceFolder(*folder);
}

// Actions ---------------------------------------------------------------------------------------

QCoro::Task<JSONValue> LocalEnvironment::performInFolder(ActionCall call, JSONValue arguments,
                                                         WorkspaceFolder folder,
                                                         std::stop_token stop)
{
    const QString &action = call.action;
    if (action == "read_file"_L1)
        co_return co_await performRead(std::move(call), std::move(arguments), std::move(folder),
                                       stop);
    if (action == "write_file"_L1)
        co_return co_await performWrite(std::move(call), std::move(arguments), std::move(folder),
                                        stop);
    if (action == "exec"_L1)
        co_return co_await performCommand(std::move(call), std::move(arguments), std::move(folder),
                                          stop);
    if (action != "tree"_L1 && action != "usage"_L1 && action != "diff"_L1 && action != "stop"_L1)
        throw unknownAction(action);

    if (ActiveCall *entry = activeCall(call.id))
        entry->approvedBy = ApprovalSource::Mode;
    const ActionExecutor executor = *m_executor;
    if (action == "stop"_L1) {
        stopWorkspaceActions(call.workspaceID, call.id);
        co_return JSONValue::object({{u"ok", true}});
    }
    if (action == "diff"_L1) {
        JSONValue changes = co_await executor.diff(folder, arguments, call.turnID, stop);
        throwIfStopped(stop);
        co_return changes;
    }
    std::function<JSONValue()> work;
    if (action == "tree"_L1)
        work = [executor, folder, arguments] { return executor.tree(folder, arguments); };
    else
        work = [executor, folder] { return executor.diskUsage(folder); };
    JSONValue answer = co_await computed(std::move(work));
    throwIfStopped(stop);
    co_return answer;
}

QCoro::Task<JSONValue> LocalEnvironment::performForget(ActionCall call, std::stop_token stop)
{
    if (ActiveCall *entry = activeCall(call.id))
        entry->approvedBy = ApprovalSource::Mode;
    const JSONValue answer = JSONValue::object({{u"ok", true}, {u"purged", false}});
    if (call.workspaceID.isEmpty())
        co_return JSONValue(answer);
    if (ActiveCall *entry = activeCall(call.id))
        entry->folder = m_folderStore->folder(call.workspaceID);
    try {
        co_await forgetWorkspace(call.workspaceID, stop);
    } catch (const LocalStorageError &error) {
        throw ActionError(Code::Internal, u"Не удалось забыть папку: "_s + error.text());
    }
    co_return JSONValue(answer);
}

QCoro::Task<JSONValue> LocalEnvironment::performRead(ActionCall call, JSONValue arguments,
                                                     WorkspaceFolder folder, std::stop_token stop)
{
    const ActionExecutor executor = *m_executor;
    std::function<ActionExecutor::ReadRequest()> prepare = [executor, folder, arguments] {
        return executor.prepareRead(folder, arguments);
    };
    const ActionExecutor::ReadRequest request = co_await computed(std::move(prepare));
    throwIfStopped(stop);

    Authorization asked{ReadSubject{request.path, request.looksSecret},
                        ApprovalRequest::Read{request.looksSecret},
                        request.looksSecret ? u"Хочет прочитать файл, похожий на файл с секретами"_s
                                            : u"Хочет прочитать файл"_s,
                        request.path,
                        folder.path,
                        std::nullopt};
    co_await authorize(call, folder, std::move(asked), stop);

    std::function<JSONValue()> read = [request] {
        return FileReading::readFileResult(request.content, request.size, request.offset,
                                           request.limit, request.path);
    };
    JSONValue content = co_await computed(std::move(read));
    throwIfStopped(stop);
    co_return content;
}

QCoro::Task<JSONValue> LocalEnvironment::performWrite(ActionCall call, JSONValue arguments,
                                                      WorkspaceFolder folder, std::stop_token stop)
{
    const ActionExecutor executor = *m_executor;
    std::function<ActionExecutor::WriteRequest()> prepare = [executor, folder, arguments] {
        return executor.prepareWrite(folder, arguments);
    };
    const ActionExecutor::WriteRequest asked = co_await computed(prepare);
    throwIfStopped(stop);

    std::optional<QByteArray> before;
    if (asked.former)
        before = asked.former->bytes;
    Authorization authorization{WriteSubject{asked.path},
                                ApprovalRequest::Write{before, asked.data},
                                asked.former ? u"Хочет изменить файл"_s : u"Хочет создать файл"_s,
                                asked.path,
                                folder.path,
                                std::nullopt};
    co_await authorize(call, folder, std::move(authorization), stop);

    // The file may have appeared, grown or gone while the person decided: judged afresh.
    ActionExecutor::WriteRequest fresh = co_await computed(std::move(prepare));
    throwIfStopped(stop);
    ActionExecutor::CallContext context{call.id, call.turnID, activeCheckpoints(call.id)};
    JSONValue report =
        co_await executor.writeFile(std::move(fresh), folder, std::move(context), stop);
    co_return report;
}

QCoro::Task<JSONValue> LocalEnvironment::performCommand(ActionCall call, JSONValue arguments,
                                                        WorkspaceFolder folder,
                                                        std::stop_token stop)
{
    const ActionExecutor executor = *m_executor;
    std::function<ActionExecutor::CommandRequest()> prepare = [executor, folder, arguments] {
        return executor.prepareCommand(folder, arguments);
    };
    ActionExecutor::CommandRequest request = co_await computed(std::move(prepare));
    throwIfStopped(stop);

    const bool networkClosed = m_permissions->isNetworkClosed(folder);
    Authorization asked{CommandSubject{request.command, request.environment},
                        ApprovalRequest::Command{request.environment},
                        u"Хочет выполнить команду"_s,
                        request.command,
                        request.workingDirectory,
                        networkClosed ? NetworkAccess::Closed : NetworkAccess::Open};
    co_await authorize(call, folder, std::move(asked), stop);

    const bool sandboxed = m_permissions->policy().clampMode(folder.mode) != FolderMode::Full;
    JSONValue outcome = co_await executor.runCommand(std::move(request), sandboxed, networkClosed,
                                                     call.id, call.workspaceID, stop);
    co_return outcome;
}

// Verdicts and approvals ------------------------------------------------------------------------

QCoro::Task<> LocalEnvironment::authorize(ActionCall call, WorkspaceFolder folder,
                                          Authorization asked, std::stop_token stop)
{
    const PermissionVerdict verdict = m_permissions->verdict(asked.subject, folder);
    if (verdict.kind == PermissionVerdict::Kind::Deny) {
        if (ActiveCall *entry = activeCall(call.id))
            entry->approvedBy = verdict.by;
        throw verdict.error.value_or(ActionError(Code::Denied, QString()));
    }
    if (verdict.kind == PermissionVerdict::Kind::Allow) {
        ActiveCall *entry = activeCall(call.id);
        if (entry != nullptr)
            entry->approvedBy = verdict.by;
        if (entry != nullptr && entry->cancelled)
            throw ActionError(Code::Cancelled, cancelledText);
        if (entry != nullptr) {
            entry->action.phase = RunningAction::Phase::of(RunningAction::Phase::Kind::Running);
            refreshRunningActions();
        }
        co_return;
    }

    const QDateTime now = m_clock();
    const bool isCommand = std::holds_alternative<CommandSubject>(asked.subject);
    ApprovalRequest request;
    request.id = u"req_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    request.callID = call.id;
    request.workspaceID = call.workspaceID;
    request.chatID = call.chatID;
    request.turnID = call.turnID;
    request.kind = asked.kind;
    request.intent = asked.intent;
    request.command = asked.command;
    request.folder = abbreviatedPath(asked.folder, m_homePath);
    request.network = asked.network;
    request.createdAt = now;
    request.expiresAt =
        now.addMSecs(static_cast<qint64>(m_configuration.approvalLifetime * 1000.0));
    if (call.deadline && *call.deadline < request.expiresAt)
        request.expiresAt = *call.deadline;
    request.canAllowAlways = verdict.canRemember && !(isCommand && call.workspaceID.isEmpty());

    if (ActiveCall *entry = activeCall(call.id)) {
        entry->action.phase = RunningAction::Phase::waitingForApproval(request.id);
        refreshRunningActions();
    }
    co_await m_link->sendNow(linkMessages::progressWaiting(call.id, request.jsonValue()), stop);
    throwIfStopped(stop);
    const ActionError timedOut(Code::ApprovalTimeout,
                               u"Человек не ответил на запрос разрешения за отведённое время."_s);
    if (request.expiresAt <= now)
        throw timedOut;

    const bool canAllowAlways = request.canAllowAlways;
    const bool looksSecret = std::holds_alternative<ApprovalRequest::Read>(asked.kind) &&
                             std::get<ApprovalRequest::Read>(asked.kind).looksSecret;
    // The broker answers once; stopping this task does not end the wait, a withdrawal does.
    const ApprovalOutcome outcome = co_await m_broker->request(std::move(request), now);
    throwIfStopped(stop);

    switch (outcome.kind) {
    case ApprovalOutcome::Kind::Expired:
        throw timedOut;
    case ApprovalOutcome::Kind::Withdrawn:
        throw ActionError(Code::Cancelled, u"Вызов отменён, пока ждал разрешения."_s);
    case ApprovalOutcome::Kind::Answered:
        break;
    }
    if (ActiveCall *entry = activeCall(call.id))
        entry->approvedBy = ApprovalSource::User;
    if (outcome.answer == ApprovalAnswer::Deny) {
        if (looksSecret)
            throw ActionError(Code::SecretBlocked,
                              u"Файл похож на файл с секретами, и человек не разрешил отправлять "
                              u"его содержимое."_s);
        throw ActionError(Code::Denied, u"Человек отклонил запрос. Не повторяйте это действие, "
                                        u"пока он сам об этом не попросит."_s);
    }
    if (outcome.answer == ApprovalAnswer::AllowAlwaysInFolder && canAllowAlways) {
        try {
            co_await m_permissions->rememberAllow(asked.subject, folder.workspaceID, stop);
            throwIfStopped(stop);
        } catch (const CancellationError &) {
            throw;
        } catch (const std::exception &) {
            // The rule is lost; this call still runs.
        }
    }
    co_await m_link->sendNow(linkMessages::runningProgress(call.id), stop);
    throwIfStopped(stop);
    ActiveCall *entry = activeCall(call.id);
    if (entry != nullptr && entry->cancelled)
        throw ActionError(Code::Cancelled, cancelledText);
    if (entry != nullptr) {
        entry->action.phase = RunningAction::Phase::of(RunningAction::Phase::Kind::Running);
        refreshRunningActions();
    }
}

// Finishing ---------------------------------------------------------------------------------------

QCoro::Task<> LocalEnvironment::finishCall(ActionCall call, Result result,
                                           std::optional<ActiveCall> snapshot,
                                           std::optional<QString> detail, std::stop_token stop)
{
    m_active.erase(call.id);
    m_screenStops.remove(call.id);
    m_processes->remove(call.id);
    ++m_finishing;
    const QDateTime now = m_clock();

    const auto *error = std::get_if<ActionError>(&result);
    const JSONValue message = error != nullptr
                                  ? linkMessages::errorResult(call.id, *error)
                                  : linkMessages::result(call.id, std::get<JSONValue>(result));
    const QDateTime resultExpiry =
        call.deadline ? call.deadline->addSecs(clockMarginSeconds) : now.addSecs(900);
    try {
        co_await m_link->sendDurable(message, resultExpiry, stop);
        throwIfStopped(stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        // The outbox could not keep it; nothing else can be done for it.
    }

    JournalEntry entry;
    entry.id = JournalEntry::newID();
    entry.callID = call.id;
    entry.action = call.action;
    entry.workspaceID = call.workspaceID;
    entry.chatID = call.chatID;
    entry.turnID = call.turnID;
    entry.actor = call.actor;
    if (snapshot) {
        entry.summary = snapshot->action.summary;
        if (snapshot->screen && snapshot->screen->place)
            entry.folder = snapshot->screen->place;
        else
            entry.folder = displayPath(snapshot->folder);
        if (snapshot->screen) {
            entry.application = snapshot->screen->application;
            entry.rung = snapshot->screen->rung;
        }
        entry.approvedBy = snapshot->approvedBy;
    }
    entry.outcome = outcomeOf(result);
    if (error != nullptr) {
        entry.errorCode = rawValue(error->code);
        entry.detail = detail ? *detail : error->message;
    } else {
        entry.detail = detail;
    }
    entry.at = now;
    try {
        co_await m_journal->append(entry, stop);
        throwIfStopped(stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        // The server still receives the entry.
    }
    try {
        co_await m_link->sendDurable(linkMessages::journal(entry.jsonValue()), now.addSecs(604800),
                                     stop);
        throwIfStopped(stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
    }

    const int preview = std::max(m_configuration.journalPreview, 0);
    updateState([&](LocalEnvironmentState &state) {
        state.recentJournal.insert(state.recentJournal.begin(), entry);
        if (state.recentJournal.size() > std::size_t(preview))
            state.recentJournal.resize(std::size_t(preview));
    });
    co_await reportActivityState(stop);
    throwIfStopped(stop);
    if (m_active.empty() && m_pendingCapabilities) {
        const QStringList capabilities = *m_pendingCapabilities;
        m_pendingCapabilities.reset();
        m_link->updateCapabilities(capabilities);
    }
    --m_finishing;
    if (m_active.empty() && m_finishing == 0)
        Q_EMIT callsSettled();
}

} // namespace velmorix::local
