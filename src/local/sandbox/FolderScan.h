#pragma once

#include "local/sandbox/MaskedPath.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace velmorix::local {

class Descriptor;
class IgnoreRules;

// What the sandbox must take away or hold still inside one working folder, found by a walk that
// never follows a link. Paths are absolute.
struct FolderScan
{
    // A walk that would take longer, or a sandbox with more mounts, is refused instead.
    static constexpr int entryLimit = 200'000;
    static constexpr int maskLimit = 512;

    // Entries the ignore rules hide; nothing below a hidden folder is listed.
    std::vector<MaskedPath> hidden;
    // Folders between the root and a hidden entry, shallowest first: pinned in place, so that
    // none can be renamed or swapped for a link to bring a hidden entry out from under its mask.
    QStringList pins;
    // The repository folder, held in place so it can be neither renamed, replaced nor redirected;
    // empty without one.
    QString gitFolder;
    // Repository control files and folders that exist and stay read-only: config, hooks,
    // commondir, info (of the repository and of each submodule), a ".git" file, the ignore file.
    QStringList readOnly;
    // Hook folders that do not exist: covered by an empty read-only folder.
    QStringList missingHooks;

    // Throws ActionError (too large) past the limits and PosixError when the folder cannot be read.
    static FolderScan scan(const Descriptor &root, const QString &rootPath,
                           const IgnoreRules &rules);

    friend bool operator==(const FolderScan &, const FolderScan &) = default;
};

} // namespace velmorix::local
