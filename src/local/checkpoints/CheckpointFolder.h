#pragma once

#include "local/checkpoints/CheckpointManifest.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmorix::local {

// The checkpoints folder on disk: one folder per checkpoint named by its id, holding
// "manifest.json" and the numbered originals in "blobs". Synchronous and blocking; the store runs
// it off the GUI thread, one operation at a time. Failures are CheckpointError.
class CheckpointFolder
{
public:
    QString directory;
    // Seconds a checkpoint may stay unchanged.
    double retention = 604800;
    // Bytes all originals together may take.
    std::int64_t capacity = 536870912;
    // The largest original that is saved.
    std::int64_t fileLimit = 52428800;

    // 32 lowercase hex digits from SHA-256 of "turn"/"call", the workspace and the turn or call.
    static QString checkpointID(const QString &workspaceID, const std::optional<QString> &turnID,
                                const QString &callID);
    // Every character a number character; what the store writes is ASCII digits.
    static bool isBlobName(const QString &name);
    // Every character a hexadecimal digit (fullwidth ones included).
    static bool isCheckpointName(const QString &name);

    // None when there is no manifest (or the id cannot name a checkpoint folder); a manifest that
    // cannot be read or decoded is Storage.
    std::optional<CheckpointManifest> loadManifest(const QString &id) const;
    void saveManifest(const CheckpointManifest &manifest) const;
    // Storage "копия файла утрачена" when the name is not a blob name or the file cannot be read.
    QByteArray readBlob(const QString &name, const QString &id) const;
    // Writes a new original, atomic and private.
    void writeBlob(const QString &name, const QString &id, const QByteArray &bytes) const;
    // The bytes in the checkpoint's "blobs" folder; what cannot be measured counts 0.
    std::int64_t blobBytes(const QString &id) const;
    // Deletes the checkpoint's folder; what cannot be removed stays, silently.
    void removeCheckpoint(const QString &id) const;
    bool isExpired(const CheckpointManifest &manifest, const QDateTime &now,
                   const QStringList &keeping) const;
    // The names in the folder; empty when it cannot be listed.
    QStringList listing() const;
    // The manifests of the hexadecimal names that load, in the order given.
    std::vector<CheckpointManifest> loadManifests(const QStringList &names) const;

    QString checkpointPath(const QString &id) const;
};

} // namespace velmorix::local
