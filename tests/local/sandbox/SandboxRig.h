#pragma once

#include "core/json/JSONValue.h"
#include "local/exec/ActionExecutor.h"
#include "local/sandbox/HostSandbox.h"
#include "local/sandbox/SandboxTier.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace velmorix::local {

// One home folder with keys, a session runtime folder, a working folder with a repository and a
// sibling folder, outside /tmp (which the bubblewrap tier replaces, and which would make every
// mask look as if it worked). Commands run through the real wrapper, policy and confinement,
// either with the test-only launcher stand-in or the way the program runs them.
class SandboxRig
{
public:
    struct Run
    {
        int exitCode = -1;
        QByteArray output;
        QByteArray status;
    };

    SandboxRig();
    bool isValid() const { return m_root.isValid(); }

    // The tier this machine gives, probed once per test program.
    static SandboxTier machineTier();
    // What the test wrapper forced: "plain", "userns" or "userns,landlock".
    static QString forcedMode();

    QString home() const { return m_root.path() + u"/home"; }
    QString runtime() const { return m_root.path() + u"/runtime"; }
    QString cacheFolder() const { return m_root.path() + u"/cache/Velmorix"; }
    QString workspace() const { return home() + u"/work/proj"; }
    QString sibling() const { return home() + u"/work/sibling"; }
    QString path(const QString &relative) const { return m_root.path() + u'/' + relative; }

    // Runs `command` with bash in the working folder in `tier`; a refusal (ActionError) is
    // thrown before anything starts.
    Run run(SandboxTier tier, const QString &command, bool networkOpen = false) const;
    // The same command as the full-access mode runs it: no wrapper, the program's environment.
    Run runUnconfined(const QString &command) const;

    // How the program itself runs a command: the executor, this computer's sandbox
    // (HostSandbox, which picks its own tier), the runner and the real launcher. `confined` false
    // is full access. A stop is requested `stopAfter` into the run when given; refusals and the
    // stop's cancellation are thrown as ActionError.
    struct RunnerOptions
    {
        bool networkOpen = false;
        bool confined = true;
        std::optional<std::chrono::milliseconds> stopAfter;
    };
    Run runThroughRunner(const QString &command, const RunnerOptions &options) const;
    Run runThroughRunner(const QString &command) const { return runThroughRunner(command, {}); }
    // The tier this rig's HostSandbox found.
    SandboxTier runnerTier() const;
    // Another launcher for the runner's way (the built one by default); a fresh HostSandbox.
    void setLauncher(const QString &launcher);
    // The changes action over the working folder, git confined by this rig's HostSandbox.
    JSONValue diffThroughRunner() const;

    static void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);

private:
    Run spawn(const QStringList &arguments, const QMap<QString, QString> &environment,
              const QByteArray &wrapperArguments, const QByteArray &policy, int root) const;

    std::shared_ptr<HostSandbox> hostSandbox() const;
    ActionExecutor executor() const;

    QTemporaryDir m_root;
    QString m_launcher = QStringLiteral(VELMORIX_SANDBOX_LAUNCHER);
    mutable std::shared_ptr<HostSandbox> m_hostSandbox;
};

} // namespace velmorix::local
