#include "local/checkpoints/CheckpointRecording.h"

#include "core/crypto/Crypto.h"
#include "local/checkpoints/CheckpointError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local {

void recordOriginal(const CheckpointFolder &folder, const OriginalRecord &record)
{
    if (record.original && record.original->bytes.size() > folder.fileLimit)
        throw CheckpointError::fileTooLarge(record.path, folder.fileLimit);
    const QString id =
        CheckpointFolder::checkpointID(record.workspaceID, record.turnID, record.callID);
    std::optional<CheckpointManifest> loaded = folder.loadManifest(id);
    CheckpointManifest manifest;
    if (loaded) {
        manifest = std::move(*loaded);
    } else {
        manifest.turn = {id,
                         record.turnID,
                         record.callID,
                         record.workspaceID,
                         record.folderPath,
                         record.at,
                         record.at,
                         {}};
    }
    manifest.turn.updatedAt = record.at;
    for (const QString &directory : record.createdDirectories) {
        const bool known =
            std::any_of(manifest.createdDirectories.cbegin(), manifest.createdDirectories.cend(),
                        [&](const QString &stored) { return sameText(stored, directory); });
        if (!known)
            manifest.createdDirectories.append(directory);
    }
    if (!manifest.entry(record.path)) {
        CheckpointManifest::Entry entry{record.path, std::nullopt, std::nullopt, std::nullopt};
        if (record.original) {
            const QString name = QString::number(manifest.entries.size()).rightJustified(4, u'0');
            folder.writeBlob(name, id, record.original->bytes);
            entry.blob = name;
            entry.mode = static_cast<int>(record.original->mode & 07777);
        }
        manifest.entries.push_back(entry);
        manifest.turn.files.append(record.path);
    }
    folder.saveManifest(manifest);
    prune(folder, record.at, record.activeCheckpoints + QStringList{id});
}

void recordWritten(const CheckpointFolder &folder, const WrittenRecord &record)
{
    const QString id =
        CheckpointFolder::checkpointID(record.workspaceID, record.turnID, record.callID);
    std::optional<CheckpointManifest> manifest = folder.loadManifest(id);
    if (!manifest)
        return;
    CheckpointManifest::Entry *entry = manifest->entry(record.path);
    if (!entry)
        return;
    entry->writtenSHA256 = QString::fromLatin1(crypto::sha256(record.written).toHex());
    folder.saveManifest(*manifest);
}

void prune(const CheckpointFolder &folder, const QDateTime &now, const QStringList &keeping)
{
    std::vector<CheckpointManifest> manifests = folder.loadManifests(folder.listing());
    std::stable_sort(manifests.begin(), manifests.end(), [](const auto &a, const auto &b) {
        return a.turn.updatedAt < b.turn.updatedAt;
    });
    std::vector<CheckpointManifest> remaining;
    for (CheckpointManifest &manifest : manifests) {
        if (folder.isExpired(manifest, now, keeping))
            folder.removeCheckpoint(manifest.turn.id);
        else
            remaining.push_back(std::move(manifest));
    }
    std::int64_t total = 0;
    for (const CheckpointManifest &manifest : remaining)
        total += folder.blobBytes(manifest.turn.id);
    for (const CheckpointManifest &manifest : remaining) {
        if (total <= folder.capacity)
            break;
        if (keeping.contains(manifest.turn.id))
            continue;
        total -= folder.blobBytes(manifest.turn.id);
        folder.removeCheckpoint(manifest.turn.id);
    }
}

} // namespace velmorix::local
