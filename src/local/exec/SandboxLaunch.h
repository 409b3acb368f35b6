#pragma once

#include "local/exec/CommandSpec.h"
#include "local/rules/FolderMode.h"
#include "local/support/IgnoreRules.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmorix::local {

// What a confined run may touch.
struct SandboxRequest
{
    // The folder the program may change: the working folder for a command, the private temporary
    // folder for git.
    QString workspace;
    // The working folder whose ignore rules hide paths from the program, and those rules.
    QString hiddenRoot;
    IgnoreRules hiddenRules;
    NetworkAccess network = NetworkAccess::Closed;
    // Whether the standard temporary and tool cache folders are writable too (commands), or only
    // `workspace` (git).
    bool serviceFoldersWritable = true;
    // Where the program starts (inside `workspace` or `hiddenRoot`).
    QString workingDirectory;
    // The program's environment as the executor cleaned it, and the call's own variables, which
    // go on top of what the sandbox sets.
    QMap<QString, QString> environment;
    QMap<QString, QString> callEnvironment;
};

// How a confined run starts: the runner starts `wrapper` (when not empty) with the launcher and
// its arguments after it, gives the launcher `policy` on a descriptor of its own and the wrapper
// `inherited` at their numbers, and the launcher confines itself with the policy before the
// program runs. Whatever the wrapper does, the launcher must be reachable at the same path inside
// it.
struct SandboxPlan
{
    QStringList wrapper;
    // Always given by a real sandbox; none only from test doubles that confine nothing.
    std::optional<QByteArray> policy;
    std::vector<InheritedDescriptor> inherited;
    // The program's whole environment; none keeps the one the runner was given.
    std::optional<QMap<QString, QString>> environment;
    // Called once the run is over, with whether the launcher failed before the program ran: puts
    // back what the tier could not hold still and notes a tier that stopped working. Throws
    // ActionError when the folder's control files were changed and cannot be put back.
    std::function<void(bool launcherFailed)> finished;
};

// The seam between the runner and the sandbox. Plans fail closed: without a working tier no plan
// is given, and no confined command runs unconfined.
class SandboxLaunch
{
public:
    virtual ~SandboxLaunch() = default;
    // The tier in force, as "capacity" reports it: "bubblewrap", "landlock" or "none".
    virtual QString tier() const = 0;
    // Throws ActionError (unsupported) when nothing can confine the run.
    virtual SandboxPlan plan(const SandboxRequest &request) const = 0;
};

// The sandbox of a computer where none is available: no tier, every plan refused.
class UnavailableSandbox final : public SandboxLaunch
{
public:
    QString tier() const override;
    SandboxPlan plan(const SandboxRequest &request) const override;
};

} // namespace velmorix::local
