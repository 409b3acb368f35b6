#pragma once

#include "local/rules/WorkspacePath.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace velmorix::local {

// A regular file's content and permission bits as they were read.
struct ExistingFile
{
    QByteArray bytes;
    mode_t mode = 0644;

    friend bool operator==(const ExistingFile &, const ExistingFile &) = default;
};

// Writing into a working folder and taking back what a turn created. Each walks down from the
// folder's descriptor, never follows a symbolic link and touches regular files only; every
// failure is an ActionError. Synchronous: callers run them off the GUI thread.

// The file's current content and mode, or nothing when neither it nor a folder on its way exists.
// More than `limit` bytes fail with fileTooLarge.
std::optional<ExistingFile> readExisting(const WorkspaceRoot &root, const QStringList &components,
                                         std::int64_t limit);

// Replaces the file's whole content, creating it and the missing folders on its way (0755). A new
// file gets 0644 less the umask, or exactly `mode` when one is given; an existing one keeps its
// mode unless `mode` is given. A file with other hard links is written aside in its folder and
// renamed over its name, so the other names keep their content. Gives the folders it created,
// outermost first, each joined with "/".
QStringList safeWrite(const WorkspaceRoot &root, const QStringList &components,
                      const QByteArray &bytes, std::optional<mode_t> mode = std::nullopt);

// Deletes the regular file a turn created at `path` (text as stored, checked again here). False
// when there is nothing to delete.
bool removeCreatedFile(const WorkspaceRoot &root, const QString &path);

} // namespace velmorix::local
