#pragma once

#include "core/json/JSONValue.h"
#include "local/files/SafeWrites.h"
#include "local/rules/FolderMode.h"
#include "local/rules/WorkspaceFolder.h"
#include "local/support/IgnoreRules.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

namespace velmorix::local {

class Checkpoints;
class ProcessRegistry;
class SandboxLaunch;

// The numbers "capacity" reports about this computer.
struct SystemFigures
{
    std::int64_t processors = 1;
    std::int64_t memoryBytes = 0;

    // From sysconf: processors online and physical memory.
    static SystemFigures current();
};

// Carries out the actions the server calls on a working folder once the call flow has checked the
// call and obtained its verdict: it reads the arguments, resolves paths inside the folder, runs the
// action and answers with its JSON result, or fails with ActionError. An immutable value, copied
// into every call; the registry, the checkpoint store and the sandbox are shared. The synchronous
// operations read the disk: callers run them off the GUI thread.
class ActionExecutor
{
public:
    struct Configuration
    {
        QString appVersion;
        // The real path of the user's home folder.
        QString homePath;
        // The program's own environment, read once.
        QMap<QString, QString> baseEnvironment;
        // The private temporary folders (the first is where git may write).
        QStringList temporaryDirectories;
        std::optional<QString> gitPath;
        // velmorix-sandbox, beside the program.
        QString launcherPath;
    };

    // The call an action runs for.
    struct CallContext
    {
        QString callID;
        std::optional<QString> turnID;
        // The checkpoints of the other calls still running, which no prune may delete.
        QStringList activeCheckpoints;
    };

    struct ReadRequest
    {
        QString path;
        QStringList components;
        std::int64_t size = 0;
        // The whole content of a text file; none for one that is not text.
        std::optional<QByteArray> content;
        std::int64_t offset = 0;
        std::int64_t limit = 100000;
        bool looksSecret = false;
    };

    struct WriteRequest
    {
        QString path;
        QString root;
        IgnoreRules rules;
        QStringList components;
        QByteArray data;
        // The file before the write; none when there was none.
        std::optional<ExistingFile> former;
    };

    struct CommandRequest
    {
        // Exactly as sent, not trimmed.
        QString command;
        QString root;
        IgnoreRules rules;
        QStringList components;
        QString workingDirectory;
        QMap<QString, QString> environment;
        std::int64_t timeoutSeconds = 120;
    };

    // The standard output of one git run and whether it was cut at the output limit.
    struct GitOutput
    {
        QString text;
        bool cut = false;
    };

    static constexpr std::int64_t largestWrite = 5000000;
    static constexpr qsizetype commandOutputLimit = 200000;
    static constexpr qsizetype gitOutputLimit = 1600000;
    static constexpr qsizetype longestDiff = 400000;

    ActionExecutor(Configuration configuration, std::shared_ptr<ProcessRegistry> processes,
                   std::shared_ptr<Checkpoints> checkpoints,
                   std::shared_ptr<const SandboxLaunch> sandbox);

    const Configuration &configuration() const { return m_configuration; }

    JSONValue capacityReport(std::optional<NetworkAccess> network,
                             const SystemFigures &figures = SystemFigures::current()) const;
    JSONValue diskUsage(const WorkspaceFolder &folder) const;
    JSONValue tree(const WorkspaceFolder &folder, const JSONValue &arguments) const;
    ReadRequest prepareRead(const WorkspaceFolder &folder, const JSONValue &arguments) const;

    WriteRequest prepareWrite(const WorkspaceFolder &folder, const JSONValue &arguments) const;
    // Saves the former content in the turn's checkpoint, then writes.
    QCoro::Task<JSONValue> writeFile(WriteRequest request, WorkspaceFolder folder, CallContext call,
                                     std::stop_token stop) const;

    CommandRequest prepareCommand(const WorkspaceFolder &folder, const JSONValue &arguments) const;
    // Runs the command line with bash, confined unless `sandboxed` is false (full access), and
    // registers it under the call so that a stop reaches it.
    QCoro::Task<JSONValue> runCommand(CommandRequest request, bool sandboxed, bool networkClosed,
                                      QString callID, QString workspaceID,
                                      std::stop_token stop) const;
    // The program's environment cleaned for a command, with `added` applied last. `confined`
    // also drops the session's sockets and every variable that looks like a credential.
    QMap<QString, QString> commandEnvironment(const QMap<QString, QString> &added,
                                              bool confined) const;

    // The changed files of the folder and their differences, from git or from the turn's
    // checkpoint.
    QCoro::Task<JSONValue> diff(WorkspaceFolder folder, JSONValue arguments,
                                std::optional<QString> turnID, std::stop_token stop) const;
    QCoro::Task<GitOutput> runGit(QString root, IgnoreRules rules, QStringList arguments,
                                  std::stop_token stop) const;
    QCoro::Task<JSONValue> checkpointDiff(IgnoreRules rules, QString workspaceID,
                                          std::optional<QString> turnID,
                                          std::stop_token stop) const;

private:
    // The coroutines run on a copy of the executor, so the caller's copy may go meanwhile.
    static QCoro::Task<JSONValue> writeFileWith(ActionExecutor self, WriteRequest request,
                                                WorkspaceFolder folder, CallContext call,
                                                std::stop_token stop);
    static QCoro::Task<JSONValue> runCommandWith(ActionExecutor self, CommandRequest request,
                                                 bool sandboxed, bool networkClosed, QString callID,
                                                 QString workspaceID, std::stop_token stop);
    static QCoro::Task<JSONValue> diffWith(ActionExecutor self, WorkspaceFolder folder,
                                           JSONValue arguments, std::optional<QString> turnID,
                                           std::stop_token stop);
    static QCoro::Task<GitOutput> runGitWith(ActionExecutor self, QString root, IgnoreRules rules,
                                             QStringList arguments, std::stop_token stop);
    static QCoro::Task<JSONValue> checkpointDiffWith(ActionExecutor self, IgnoreRules rules,
                                                     QString workspaceID,
                                                     std::optional<QString> turnID,
                                                     std::stop_token stop);

    const SandboxLaunch &sandbox() const { return *m_sandbox; }

    Configuration m_configuration;
    std::shared_ptr<ProcessRegistry> m_processes;
    std::shared_ptr<Checkpoints> m_checkpoints;
    // Never null: without one given, every confined run is refused.
    std::shared_ptr<const SandboxLaunch> m_sandbox;
};

} // namespace velmorix::local
