#pragma once

#include "local/rules/FolderMode.h"
#include "local/support/IgnoreRules.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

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
};

// How a confined run starts: the runner starts `wrapper` (when not empty) with the launcher and
// its arguments after it, gives the launcher `policy` on a descriptor of its own, and the launcher
// confines itself with it before the program runs. Whatever the wrapper does, the launcher must be
// reachable at the same path inside it.
struct SandboxPlan
{
    QStringList wrapper;
    QByteArray policy;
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
