#pragma once

#include "local/exec/SandboxLaunch.h"
#include "local/sandbox/SandboxTier.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace velmorix::local {

// The sandbox of this computer: the strongest tier the probe finds, and for each confined run the
// plan built from the folder, the host's protected paths and the folder's own temporary and cache
// folders. Shared by every copy of the executor; any thread.
//
//     HostSandbox sandbox(launcherPath, cacheFolder,
//     protectedPaths(ProtectedPathPlaces::current())); sandbox.tier();   // "bubblewrap",
//     "landlock" or "none", for "capacity"
//
// `launcher` is velmorix-sandbox's path, `cacheFolder` the program's own cache folder (protected
// itself; the per-folder temporary and cache folders are made below it) and `protectedPaths` the
// protected table as real paths. Nothing is probed on construction: the first tier() or plan()
// starts the short trial runs and blocks meanwhile, so call it off the GUI thread. A run whose
// launcher fails before the program starts makes the next call probe again.
class HostSandbox final : public SandboxLaunch
{
public:
    HostSandbox(QString launcher, QString cacheFolder, QStringList protectedPaths,
                QString bubblewrap = QString());

    QString tier() const override;
    // Throws ActionError: unsupported without a tier or for a folder the tier cannot hold,
    // internal when the folder or its temporary folders cannot be prepared.
    SandboxPlan plan(const SandboxRequest &request) const override;

    SandboxTier currentTier() const;

    // Where the plan puts the wrapper's arguments and the held working folder in the child.
    static constexpr int argumentsDescriptor = firstInheritedDescriptor;
    static constexpr int folderDescriptor = firstInheritedDescriptor + 1;

private:
    class TierState;

    QString m_cacheFolder;
    QStringList m_protectedPaths;
    std::shared_ptr<TierState> m_state;
};

} // namespace velmorix::local
