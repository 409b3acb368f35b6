#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace velmorix::local {

// The test every folder the agent may work in must pass: an existing directory, not the whole disk
// nor the home folder nor above it, and neither a protected path nor inside nor around one.
// Gives the real path; throws WorkspaceFolderError. Reads the file system, changes nothing.
QString checkFolderPath(const QString &path, const QString &homePath,
                        const QStringList &protectedPaths);

} // namespace velmorix::local
