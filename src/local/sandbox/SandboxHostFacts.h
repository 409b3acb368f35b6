#pragma once

#include "local/sandbox/MaskedPath.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace velmorix::local {

// What the sandbox needs to know about this computer, read once per run.
struct SandboxHostFacts
{
    // Every protected path (real paths, table order).
    QStringList protectedPaths;
    // Those that exist now, with their kind.
    std::vector<MaskedPath> existingProtected;
    // The real path of /etc/resolv.conf when it lies under /run, which the bubblewrap tier
    // replaces; empty otherwise.
    QString resolverFile;

    // Looks each path up without following a final link.
    static SandboxHostFacts gather(const QStringList &protectedPaths);

    friend bool operator==(const SandboxHostFacts &, const SandboxHostFacts &) = default;
};

} // namespace velmorix::local
