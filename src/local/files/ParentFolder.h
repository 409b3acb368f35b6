#pragma once

#include "local/rules/WorkspacePath.h"
#include "local/support/ActionError.h"
#include "local/support/Descriptor.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/stat.h>

#include <optional>

namespace velmorix::local {

// The open folder that holds a path's last name, reached from the working folder one name at a
// time without following a link. Every failure is an ActionError.
struct ParentFolder
{
    Descriptor folder;
    // The last name; none for the working folder itself.
    std::optional<QString> leaf;
};

// Opens the folders of all names but the last, creating nothing.
ParentFolder openParent(const WorkspaceRoot &root, const QStringList &components);

// The entry `leaf` in `folder` as it is (a link is not followed but refused); nothing when it does
// not exist.
std::optional<struct stat> statLeaf(const Descriptor &folder, const QString &leaf,
                                    const QStringList &components);

// The failure of a file operation on `leaf` in `folder` as the agent reads it.
ActionError fileError(int errorNumber, const QStringList &components, const Descriptor &folder,
                      const QString &leaf);

} // namespace velmorix::local
