#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace velmorix::privateFiles {

// Files only their owner may read, made so from the first byte: folders 0700 and files 0600 at
// creation, never created wider and narrowed afterwards.

// Creates every missing folder of `path` with 0700; folders that exist are left as they are. On
// failure errno tells why (ENOTDIR when something else stands where a folder should be).
bool makeDirectory(const QString &path);

struct ReadResult
{
    enum class Outcome { Read, Missing, Failed };
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    // The system's error number of a failure (EISDIR or EINVAL for something not a file).
    int error = 0;
};

// Missing only when the file is known not to exist; any other error is a failure, so a passing
// fault never reads as "no such file".
ReadResult readWhole(const QString &path);

// Writes aside with 0600, flushes to disk, then moves into place: a reader sees the old bytes or
// the new ones, never a part. On failure errno holds the error of the step that failed.
bool writeAtomically(const QString &path, QByteArrayView bytes);

enum class RemoveOutcome { Removed, Missing, Failed };
RemoveOutcome remove(const QString &path);

} // namespace velmorix::privateFiles
