#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace velmorix::privateFiles {

// Files only their owner may read, made so from the first byte: folders 0700 and files 0600 at
// creation, never created wider and narrowed afterwards.

// Creates every missing folder of `path` with 0700; folders that exist are left as they are.
bool makeDirectory(const QString &path);

struct ReadResult
{
    enum class Outcome { Read, Missing, Failed };
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
};

// Missing only when the file is known not to exist; any other error is a failure, so a passing
// fault never reads as "no such file".
ReadResult readWhole(const QString &path);

// Writes aside with 0600, flushes to disk, then moves into place: a reader sees the old bytes or
// the new ones, never a part.
bool writeAtomically(const QString &path, QByteArrayView bytes);

enum class RemoveOutcome { Removed, Missing, Failed };
RemoveOutcome remove(const QString &path);

} // namespace velmorix::privateFiles
