#pragma once

#include "local/sandbox/SandboxTier.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace velmorix::local {

// The private temporary and cache folders of one working folder. A shared /tmp or a writable
// tool cache would let a confined command plant files that a later unconfined build picks up;
// these belong to the one folder and lie in the program's own (protected) cache folder, so no
// other folder's command can read or write them.
struct SandboxScratch
{
    QString base;

    QString temporary() const { return base + u"/tmp"; }
    QString varTemporary() const { return base + u"/var-tmp"; }
    QString cache() const { return base + u"/cache"; }

    // `cacheFolder` is the program's own cache folder; `root` the working folder's real path.
    static SandboxScratch forFolder(const QString &cacheFolder, const QString &root);
    // Makes the folders, 0700. Throws LocalStorageError.
    void create() const;
    // The variables that send temporary files and tool caches here. In the bubblewrap tier the
    // temporary folder is seen as /tmp.
    QList<QPair<QString, QString>> environment(SandboxTier tier) const;

    friend bool operator==(const SandboxScratch &, const SandboxScratch &) = default;
};

} // namespace velmorix::local
