#pragma once

#include "local/checkpoints/CheckpointFolder.h"
#include "local/files/SafeWrites.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::local {

// One file write of an action call, as the executor reports it before writing.
struct OriginalRecord
{
    QString workspaceID;
    // The folder's real path, kept for listing changes and rolling back.
    QString folderPath;
    std::optional<QString> turnID;
    QString callID;
    // Inside the folder, names joined with "/".
    QString path;
    // The file before the write; none when it did not exist.
    std::optional<ExistingFile> original;
    // Folders the write created, outermost first.
    QStringList createdDirectories;
    QDateTime at;
    // The checkpoints of other calls still running: the pruning that ends this recording never
    // deletes them, or their next write would start a fresh manifest without the earlier
    // originals.
    QStringList activeCheckpoints;
};

// What a write left in the file, reported after it succeeded.
struct WrittenRecord
{
    QString workspaceID;
    std::optional<QString> turnID;
    QString callID;
    QString path;
    QByteArray written;
};

// Saves the original in the turn's checkpoint (the first one of a path wins), then prunes.
void recordOriginal(const CheckpointFolder &folder, const OriginalRecord &record);

// Keeps the digest of the bytes the turn's latest write to the path left; nothing when the path
// has no entry.
void recordWritten(const CheckpointFolder &folder, const WrittenRecord &record);

// Deletes checkpoints unchanged for longer than the retention, then the oldest until the
// originals fit the capacity; never one named in `keeping`. Never fails.
void prune(const CheckpointFolder &folder, const QDateTime &now, const QStringList &keeping);

} // namespace velmorix::local
