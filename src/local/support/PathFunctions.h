#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::local {

// The names of a path: split at "/", empty pieces dropped.
QStringList pathComponents(const QString &path);

// The path with the home folder written "~"; a path that merely begins with the same letters as
// the home path stays as it is.
QString abbreviatedPath(const QString &path, const QString &home);

// The system's real path (every link resolved), or nothing when it cannot be had.
std::optional<QString> realPath(const QString &path);

// The real form of an absolute path even when its tail does not exist yet: the deepest existing
// ancestor is resolved and the missing names are kept on top of it.
QString resolvedRealPath(const QString &path);

// Whether `path` is `folder` itself or lies below it; every prefix tested ends with "/".
bool isSameOrInside(const QString &path, const QString &folder);

} // namespace velmorix::local
