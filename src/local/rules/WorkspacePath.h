#pragma once

#include "local/support/ActionError.h"
#include "local/support/Descriptor.h"
#include "local/support/IgnoreRules.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace velmorix::local {

// A working folder opened for one call: its real path, the descriptor every later step walks
// from (the runner and the sandbox too), and its ignore rules.
struct WorkspaceRoot
{
    QString path;
    Descriptor folder;
    IgnoreRules rules;
};

// A path named by the agent, turned into names below the working folder that cannot climb out,
// cannot leave through a symbolic link and are not hidden by ".velmorixignore". Every failure is an
// ActionError.
struct WorkspacePath
{
    QStringList components;

    QString string() const { return components.join(u'/'); }
    bool isFolder() const { return components.isEmpty(); }
    friend bool operator==(const WorkspacePath &, const WorkspacePath &) = default;

    // Opens the folder stored for a workspace. Its real path must still be the stored one, and it
    // is opened without following any symbolic link, so a folder replaced by a link (to the home
    // folder, say) is refused rather than worked in.
    static WorkspaceRoot resolveRoot(const QString &storedPath);
    // The rules of the folder's ".velmorixignore"; a file that cannot be read makes every path of
    // the folder unusable.
    static IgnoreRules loadIgnoreRules(const Descriptor &root);
    static QStringList parse(const QString &text, const QString &root);
    static QStringList resolveLinks(const QStringList &names, const WorkspaceRoot &root);
    static bool isHidden(const QStringList &names, const WorkspaceRoot &root);
    static WorkspacePath resolve(const QString &text, const WorkspaceRoot &root);

    struct OpenedDirectories
    {
        Descriptor directory;
        // Each created folder as its names from the working folder down, in creation order.
        std::vector<QStringList> created;
    };
    // Walks down from the root's descriptor, never following a link, creating missing folders with
    // 0755 when asked.
    static OpenedDirectories openDirectories(const QStringList &names, bool create,
                                             const WorkspaceRoot &root);
    static ActionError openError(int errorNumber, const QStringList &names,
                                 const Descriptor &parent, const QString &name);

    // An absolute path opened as a folder with no symbolic link anywhere on the way: openat2 with
    // RESOLVE_NO_SYMLINKS, or where openat2 is missing a walk from "/" that opens each name with
    // O_NOFOLLOW. Throws PosixError.
    static Descriptor openFolderWithoutLinks(const QString &path);
    static Descriptor openFolderByWalk(const QString &path);
};

} // namespace velmorix::local
