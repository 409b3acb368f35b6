#include "core/async/CancellationError.h"
#include "local/checkpoints/CheckpointError.h"
#include "local/checkpoints/Checkpoints.h"
#include "local/checkpoints/TextDiff.h"
#include "local/exec/ActionArguments.h"
#include "local/exec/ActionExecutor.h"
#include "local/exec/GitDiff.h"
#include "local/exec/PlannedRun.h"
#include "local/exec/RunningCommand.h"
#include "local/exec/SandboxLaunch.h"
#include "local/exec/ScalarText.h"
#include "local/rules/SecretFiles.h"
#include "local/rules/WorkspacePath.h"
#include "local/support/PosixError.h"

#include <chrono>

namespace velmorix::local {

using namespace Qt::StringLiterals;

namespace {

using Code = ActionError::Code;

constexpr double gitTimeout = 30;
constexpr std::chrono::seconds untrackedBudget{40};

JSONValue emptyAnswer()
{
    return JSONValue::object({{u"ok", true},
                              {u"git", false},
                              {u"files", JSONValue(JSONValue::Array{})},
                              {u"diff", u""_s},
                              {u"truncated", false}});
}

JSONValue answer(bool git, JSONValue::Array files, const QString &text, bool outOfTime)
{
    const bool tooLong = ScalarText::count(text) > ActionExecutor::longestDiff;
    return JSONValue::object(
        {{u"ok", true},
         {u"git", git},
         {u"files", JSONValue(std::move(files))},
         {u"diff", tooLong ? ScalarText::first(text, ActionExecutor::longestDiff) : text},
         {u"truncated", tooLong || outOfTime}});
}

JSONValue fileJSON(const QString &path, const QString &status)
{
    return JSONValue::object({{u"path", path}, {u"status", status}});
}

bool hasGitEntry(const WorkspaceRoot &root)
{
    try {
        return root.folder.lstatAt(u".git"_s).has_value();
    } catch (const PosixError &) {
        return false;
    }
}

} // namespace

QCoro::Task<JSONValue> ActionExecutor::diff(WorkspaceFolder folder, JSONValue arguments,
                                            std::optional<QString> turnID,
                                            std::stop_token stop) const
{
    return diffWith(*this, std::move(folder), std::move(arguments), std::move(turnID), stop);
}

QCoro::Task<JSONValue> ActionExecutor::diffWith(ActionExecutor self, WorkspaceFolder folder,
                                                JSONValue arguments, std::optional<QString> turnID,
                                                std::stop_token stop)
{
    QString rootPath;
    IgnoreRules rules;
    bool git = false;
    {
        const WorkspaceRoot root = WorkspacePath::resolveRoot(folder.path);
        rootPath = root.path;
        rules = root.rules;
        // Git reads the repository's own configuration: it runs only inside the sandbox, and
        // without a tier the checkpoint answers instead.
        git =
            self.m_configuration.gitPath && hasGitEntry(root) && self.sandbox().tier() != "none"_L1;
    }
    QString base = ActionArguments::optionalString(arguments, u"base"_s).value_or(QString());
    if (!git)
        co_return co_await self.checkpointDiff(rules, folder.workspaceID, turnID, stop);
    if (!base.isEmpty() && !GitDiff::isValidBase(base))
        throw ActionError(Code::Unsupported,
                          u"Недопустимая опорная точка сравнения: "_s + base + u'.');

    const GitOutput status = co_await self.runGit(rootPath, rules, GitDiff::statusArguments, stop);
    if (status.cut)
        throw ActionError(Code::Internal,
                          u"Изменённых файлов слишком много, чтобы показать разницу. Сузьте "
                          u"задачу или посмотрите git status командой."_s);
    std::vector<GitDiff::ChangedFile> kept;
    for (const GitDiff::ChangedFile &file : GitDiff::parseStatus(status.text)) {
        if (rules.hides(file.path, false))
            continue;
        if (file.status == "added"_L1 && GitDiff::isClutter(file.path))
            continue;
        kept.push_back(file);
    }

    QStringList diffArguments = QStringList{u"diff"_s} + GitDiff::diffOptions;
    if (!base.isEmpty())
        diffArguments << base;
    const GitOutput changes = co_await self.runGit(rootPath, rules, diffArguments, stop);
    QString text = GitDiff::filter(changes.text.toUtf8(), rules);

    bool outOfTime = false;
    if (base.isEmpty()) {
        const auto began = std::chrono::steady_clock::now();
        for (const GitDiff::ChangedFile &file : kept) {
            if (file.status != "added"_L1 || rules.hides(file.path, false) ||
                SecretFiles::isSecretPath(file.path))
                continue;
            if (ScalarText::count(text) > longestDiff)
                break;
            if (std::chrono::steady_clock::now() - began > untrackedBudget) {
                outOfTime = true;
                break;
            }
            const QStringList newFile =
                QStringList{u"diff"_s} + GitDiff::diffOptions +
                QStringList{u"--no-index"_s, u"--"_s, u"/dev/null"_s, file.path};
            const GitOutput shown = co_await self.runGit(rootPath, rules, newFile, stop);
            text += GitDiff::filter(shown.text.toUtf8(), rules);
        }
    }
    JSONValue::Array files;
    for (const GitDiff::ChangedFile &file : kept)
        files.push_back(fileJSON(file.path, file.status));
    co_return answer(true, std::move(files), text, outOfTime);
}

QCoro::Task<ActionExecutor::GitOutput> ActionExecutor::runGit(QString root, IgnoreRules rules,
                                                              QStringList arguments,
                                                              std::stop_token stop) const
{
    return runGitWith(*this, std::move(root), std::move(rules), std::move(arguments), stop);
}

QCoro::Task<ActionExecutor::GitOutput> ActionExecutor::runGitWith(ActionExecutor self, QString root,
                                                                  IgnoreRules rules,
                                                                  QStringList arguments,
                                                                  std::stop_token stop)
{
    if (self.m_configuration.temporaryDirectories.isEmpty())
        throw ActionError(Code::Internal, u"Не задан временный каталог для запуска git."_s);
    CommandSpec spec;
    spec.executable = self.m_configuration.gitPath.value_or(QString());
    spec.environment = self.commandEnvironment({}, true);
    // The program's own GIT_DIR, GIT_EXTERNAL_DIFF and the like must not steer our runs.
    for (auto it = spec.environment.begin(); it != spec.environment.end();)
        it = it.key().startsWith(u"GIT_"_s) ? spec.environment.erase(it) : std::next(it);
    spec.environment.insert(u"GIT_OPTIONAL_LOCKS"_s, u"0"_s);
    spec.environment.insert(u"GIT_TERMINAL_PROMPT"_s, u"0"_s);
    spec.workingDirectory = root;
    spec.timeout = gitTimeout;
    spec.outputLimit = gitOutputLimit;
    spec.launcher = self.m_configuration.launcherPath;
    // Never unconfined: without a tier the plan is refused.
    SandboxRequest confined{self.m_configuration.temporaryDirectories.first(), root, rules,
                            NetworkAccess::Closed, false};
    confined.workingDirectory = root;
    confined.environment = spec.environment;
    const SandboxPlan plan = self.sandbox().plan(confined);
    const QStringList prefix = QStringList{u"-C"_s, root} + GitDiff::configOptions;

    // The repository's own filter drivers are named in its configuration; each is switched off.
    CommandSpec listing = spec;
    listing.arguments =
        prefix + QStringList{u"config"_s, u"-z"_s, u"--get-regexp"_s, u"^filter\\."_s};
    const CommandOutcome filters =
        co_await runPlanned(std::move(listing), plan, RunningCommand::OnStart(), stop);
    if (filters.timedOut)
        throw ActionError(Code::Internal, u"git не ответил за 30 секунд."_s);
    throwIfStopped(stop);

    spec.arguments = prefix + GitDiff::filterOverrides(filters.stdoutText) + arguments;
    const CommandOutcome outcome =
        co_await runPlanned(std::move(spec), plan, RunningCommand::OnStart(), stop);
    if (outcome.timedOut)
        throw ActionError(Code::Internal, u"git не ответил за 30 секунд."_s);
    throwIfStopped(stop);
    co_return GitOutput{outcome.stdoutText, outcome.truncated};
}

QCoro::Task<JSONValue> ActionExecutor::checkpointDiff(IgnoreRules rules, QString workspaceID,
                                                      std::optional<QString> turnID,
                                                      std::stop_token stop) const
{
    return checkpointDiffWith(*this, std::move(rules), std::move(workspaceID), std::move(turnID),
                              stop);
}

QCoro::Task<JSONValue> ActionExecutor::checkpointDiffWith(ActionExecutor self, IgnoreRules rules,
                                                          QString workspaceID,
                                                          std::optional<QString> turnID,
                                                          std::stop_token stop)
{
    if (!turnID)
        co_return emptyAnswer();
    std::vector<TurnFileChange> changes;
    try {
        const std::optional<CheckpointTurn> turn =
            co_await self.m_checkpoints->turn(workspaceID, *turnID, stop);
        if (!turn)
            co_return emptyAnswer();
        changes = co_await self.m_checkpoints->changes(turn->id, stop);
    } catch (const CheckpointError &) {
        co_return emptyAnswer();
    }
    JSONValue::Array files;
    QString text;
    for (const TurnFileChange &change : changes) {
        if (rules.hides(change.path, false))
            continue;
        files.push_back(fileJSON(change.path, rawValue(change.status)));
        const bool keyInside = (change.before && SecretFiles::containsPrivateKey(*change.before)) ||
                               (change.after && SecretFiles::containsPrivateKey(*change.after));
        if (!SecretFiles::isSecretPath(change.path) && !keyInside)
            text += TextDiff::unifiedDiff(change.path, change.before, change.after);
    }
    co_return answer(false, std::move(files), text, false);
}

} // namespace velmorix::local
