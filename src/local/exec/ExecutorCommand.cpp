#include "local/exec/ActionArguments.h"
#include "local/exec/ActionExecutor.h"
#include "local/exec/PlannedRun.h"
#include "local/exec/ProcessRegistry.h"
#include "local/exec/RunningCommand.h"
#include "local/exec/SandboxLaunch.h"
#include "local/rules/WorkspacePath.h"

#include <QtCore/QRegularExpression>

namespace velmorix::local {

using namespace Qt::StringLiterals;

namespace {

using Code = ActionError::Code;

const QString shell = u"/bin/bash"_s;

// What a confined program must not reach through its environment: the session's sockets and
// display, and anything that looks like a credential.
const QStringList sessionVariables = {u"DBUS_SESSION_BUS_ADDRESS"_s,
                                      u"DBUS_SYSTEM_BUS_ADDRESS"_s,
                                      u"SSH_AUTH_SOCK"_s,
                                      u"SSH_AGENT_PID"_s,
                                      u"GPG_AGENT_INFO"_s,
                                      u"GNOME_KEYRING_CONTROL"_s,
                                      u"DISPLAY"_s,
                                      u"WAYLAND_DISPLAY"_s,
                                      u"XAUTHORITY"_s,
                                      u"KRB5CCNAME"_s,
                                      u"SESSION_MANAGER"_s,
                                      u"XDG_RUNTIME_DIR"_s};
const QStringList credentialMarks = {u"TOKEN"_s,  u"SECRET"_s,     u"PASSWORD"_s,
                                     u"PASSWD"_s, u"CREDENTIAL"_s, u"API_KEY"_s,
                                     u"APIKEY"_s, u"ACCESS_KEY"_s, u"PRIVATE_KEY"_s};

bool isWithheld(const QString &name)
{
    if (sessionVariables.contains(name))
        return true;
    const QString upper = name.toUpper();
    return std::any_of(credentialMarks.cbegin(), credentialMarks.cend(),
                       [&upper](const QString &mark) { return upper.contains(mark); });
}

} // namespace

QMap<QString, QString> ActionExecutor::commandEnvironment(const QMap<QString, QString> &added,
                                                          bool confined) const
{
    QMap<QString, QString> environment = m_configuration.baseEnvironment;
    environment.remove(u"PWD"_s);
    environment.remove(u"OLDPWD"_s);
    if (confined) {
        for (auto it = environment.begin(); it != environment.end();)
            it = isWithheld(it.key()) ? environment.erase(it) : std::next(it);
    }
    if (!environment.contains(u"HOME"_s))
        environment.insert(u"HOME"_s, m_configuration.homePath);
    if (!environment.contains(u"SHELL"_s))
        environment.insert(u"SHELL"_s, shell);
    // en_US.UTF-8 is often not generated on Debian; C.UTF-8 always exists.
    if (!environment.contains(u"LANG"_s) && !environment.contains(u"LC_ALL"_s))
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

ActionExecutor::CommandRequest ActionExecutor::prepareCommand(const WorkspaceFolder &folder,
                                                              const JSONValue &arguments) const
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(folder.path);
    CommandRequest request;
    request.root = root.path;
    request.rules = root.rules;
    request.command = ActionArguments::requiredString(arguments, u"cmd"_s);
    if (request.command.trimmed().isEmpty())
        throw ActionError(Code::Unsupported, u"Пустая команда."_s);
    if (request.command.contains(QChar(u'\0')))
        throw ActionError(Code::Unsupported, u"В команде есть недопустимый символ."_s);
    const QString cwd = ActionArguments::optionalString(arguments, u"cwd"_s).value_or(u"/work"_s);
    request.components = WorkspacePath::resolve(cwd, root).components;
    WorkspacePath::openDirectories(request.components, false, root);

    const JSONValue *env = arguments.find(u"env");
    if (env != nullptr && !env->isNull()) {
        const JSONValue::Object *members = env->objectValue();
        if (members == nullptr)
            throw ActionError(Code::Unsupported,
                              u"Поле env должно быть объектом со строковыми значениями."_s);
        static const QRegularExpression validName(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
        for (const auto &[name, value] : *members) {
            const auto text = value.stringValue();
            if (!validName.match(name).hasMatch() || !text || text->contains(QChar(u'\0')))
                throw ActionError(Code::Unsupported,
                                  u"Переменная окружения «"_s + name + u"» задана неверно."_s);
            request.environment.insert(name, *text);
        }
    }
    const auto timeout = ActionArguments::optionalInteger(arguments, u"timeout_seconds"_s);
    request.timeoutSeconds = timeout ? std::clamp<std::int64_t>(*timeout, 1, 900) : 120;
    request.workingDirectory =
        request.components.isEmpty() ? root.path : root.path + u'/' + request.components.join(u'/');
    return request;
}

QCoro::Task<JSONValue> ActionExecutor::runCommand(CommandRequest request, bool sandboxed,
                                                  bool networkClosed, QString callID,
                                                  QString workspaceID, std::stop_token stop) const
{
    return runCommandWith(*this, std::move(request), sandboxed, networkClosed, std::move(callID),
                          std::move(workspaceID), stop);
}

QCoro::Task<JSONValue> ActionExecutor::runCommandWith(ActionExecutor self, CommandRequest request,
                                                      bool sandboxed, bool networkClosed,
                                                      QString callID, QString workspaceID,
                                                      std::stop_token stop)
{
    CommandSpec spec;
    spec.executable = shell;
    spec.arguments = {u"-lc"_s, request.command};
    spec.environment = self.commandEnvironment(request.environment, sandboxed);
    spec.workingDirectory = request.workingDirectory;
    spec.timeout = static_cast<double>(request.timeoutSeconds);
    spec.outputLimit = commandOutputLimit;
    spec.launcher = self.m_configuration.launcherPath;
    std::optional<SandboxPlan> plan;
    if (sandboxed) {
        SandboxRequest confined{request.root, request.root, request.rules,
                                networkClosed ? NetworkAccess::Closed : NetworkAccess::Open, true};
        confined.workingDirectory = request.workingDirectory;
        confined.environment = self.commandEnvironment({}, true);
        confined.callEnvironment = request.environment;
        plan = self.sandbox().plan(confined);
    }
    {
        // Entered through a descriptor reached without links, so a folder swapped for a link
        // since the checks cannot move the command elsewhere.
        const WorkspaceRoot root = WorkspacePath::resolveRoot(request.root);
        spec.workingFolder = std::make_shared<const Descriptor>(
            WorkspacePath::openDirectories(request.components, false, root).directory);
    }
    // Built before the await: GCC 12 destroys a lambda converted inside a co_await twice.
    RunningCommand::OnStart onStart = [processes = self.m_processes, callID, workspaceID](
                                          const std::shared_ptr<RunningCommand> &command) {
        processes->registerCommand(callID, command, workspaceID);
    };
    const CommandOutcome outcome =
        co_await runPlanned(std::move(spec), std::move(plan), std::move(onStart), stop);
    if (outcome.cancelled)
        throw ActionError(Code::Cancelled, u"Команда остановлена."_s);
    co_return JSONValue::object({{u"ok", outcome.exitCode == 0},
                                 {u"exit_code", outcome.exitCode},
                                 {u"stdout", outcome.stdoutText},
                                 {u"stderr", outcome.stderrText},
                                 {u"timed_out", outcome.timedOut},
                                 {u"duration_ms", outcome.durationMS},
                                 {u"truncated", outcome.truncated}});
}

} // namespace velmorix::local
