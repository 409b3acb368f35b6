#pragma once

#include "local/sandbox/FolderScan.h"
#include "local/sandbox/SandboxHostFacts.h"
#include "local/sandbox/SandboxScratch.h"
#include "local/sandbox/SandboxTier.h"

#include <QtCore/QMap>
#include <QtCore/QString>

namespace velmorix::local {

// Everything one confined run is built from.
struct SandboxSetup
{
    SandboxTier tier = SandboxTier::None;
    // The working folder's real path, and the number its held descriptor has in the child (the
    // wrapper binds or grants that descriptor, never the path, so a folder swapped for a link
    // after it was opened cannot redirect the run); -1 grants the path.
    QString root;
    int rootDescriptor = -1;
    QString workingDirectory;
    bool networkOpen = false;
    // The command's whole environment; the bubblewrap tier clears the inherited one and sets
    // this from its arguments.
    QMap<QString, QString> environment;
    SandboxHostFacts host;
    FolderScan folder;
    SandboxScratch scratch;

    friend bool operator==(const SandboxSetup &, const SandboxSetup &) = default;
};

} // namespace velmorix::local
