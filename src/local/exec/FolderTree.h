#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/WorkspacePath.h"

#include <QtCore/QString>

#include <cstdint>

namespace velmorix::local {

// The "tree" and "usage" walks of a working folder: descriptors all the way down, no symbolic
// link ever followed, entries that vanish meanwhile skipped. Synchronous: callers run them off
// the GUI thread.
namespace FolderTree {

inline constexpr int entryCap = 2000;
inline constexpr int deepest = 6;

// {"ok", "path", "entries", "truncated"}: folders first, names in lower-cased order, each folder
// right before its content, hidden paths left out, generated folders listed but not entered.
JSONValue listTree(const WorkspaceRoot &root, const QString &path, std::int64_t depth);
// The sizes of every regular file below the folder, hidden ones included.
std::int64_t folderSize(const Descriptor &folder);

} // namespace FolderTree

} // namespace velmorix::local
