#include "local/checkpoints/CheckpointRollback.h"

#include "core/crypto/Crypto.h"
#include "local/checkpoints/CheckpointError.h"
#include "local/files/ParentFolder.h"
#include "local/files/SafeWrites.h"
#include "local/rules/WorkspacePath.h"
#include "local/support/PosixError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Code = ActionError::Code;

CheckpointManifest existingManifest(const CheckpointFolder &folder, const QString &id)
{
    std::optional<CheckpointManifest> manifest = folder.loadManifest(id);
    if (!manifest)
        throw CheckpointError::unknownTurn();
    return std::move(*manifest);
}

WorkspaceRoot openRoot(const CheckpointManifest &manifest)
{
    try {
        return WorkspacePath::resolveRoot(manifest.turn.folderPath);
    } catch (const ActionError &error) {
        throw CheckpointError::storage(error.message);
    }
}

QStringList validated(const QString &path, const WorkspaceRoot &root)
{
    return WorkspacePath::resolveLinks(WorkspacePath::parse(path, root.path), root);
}

// Whether the file may be overwritten or removed without losing someone's later edit: it is
// missing, or holds the original, or holds what the turn's last write left. A file that cannot be
// read here is left to the write or removal, which reports it with its own text; one too large to
// read cannot be vouched for.
bool holdsTurnContent(const WorkspaceRoot &root, const QStringList &components,
                      const CheckpointManifest::Entry &entry,
                      const std::optional<QByteArray> &original, std::int64_t limit)
{
    std::optional<ExistingFile> current;
    try {
        current = readExisting(root, components, limit);
    } catch (const ActionError &error) {
        return error.code != Code::FileTooLarge;
    }
    if (!current || (original && current->bytes == *original))
        return true;
    return entry.writtenSHA256 &&
           QString::fromLatin1(crypto::sha256(current->bytes).toHex()) == *entry.writtenSHA256;
}

void removeCreatedDirectories(const CheckpointManifest &manifest, const WorkspaceRoot &root)
{
    QStringList directories = manifest.createdDirectories;
    std::stable_sort(directories.begin(), directories.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &directory : directories) {
        try {
            // Links among the parents are resolved inside the folder; the folder itself is taken
            // as named, so a link put in its place is never followed to an empty folder elsewhere.
            const QStringList written = WorkspacePath::parse(directory, root.path);
            if (written.isEmpty())
                continue;
            QStringList components =
                WorkspacePath::resolveLinks(written.first(written.size() - 1), root);
            components.append(written.last());
            const ParentFolder parent = openParent(root, components);
            if (parent.leaf)
                parent.folder.unlinkAt(*parent.leaf, true);
        } catch (const ActionError &) {
        } catch (const PosixError &) {
        }
    }
}

} // namespace

QString changedAfterTurnText(const QString &path)
{
    return u"Файл изменён после хода: "_s + path + u'.';
}

std::vector<CheckpointTurn> listTurns(const CheckpointFolder &folder,
                                      const std::optional<QString> &workspaceID)
{
    std::vector<CheckpointTurn> turns;
    for (CheckpointManifest &manifest : folder.loadManifests(folder.listing())) {
        if (!workspaceID || manifest.turn.workspaceID == *workspaceID)
            turns.push_back(std::move(manifest.turn));
    }
    std::stable_sort(turns.begin(), turns.end(),
                     [](const auto &a, const auto &b) { return a.updatedAt > b.updatedAt; });
    return turns;
}

std::optional<CheckpointTurn> findTurn(const CheckpointFolder &folder, const QString &workspaceID,
                                       const QString &turnID)
{
    try {
        if (std::optional<CheckpointManifest> manifest =
                folder.loadManifest(CheckpointFolder::checkpointID(workspaceID, turnID, {})))
            return manifest->turn;
    } catch (const CheckpointError &) {
    }
    return std::nullopt;
}

std::vector<TurnFileChange> listChanges(const CheckpointFolder &folder, const QString &id)
{
    const CheckpointManifest manifest = existingManifest(folder, id);
    const WorkspaceRoot root = openRoot(manifest);
    std::vector<TurnFileChange> changes;
    for (const CheckpointManifest::Entry &entry : manifest.entries) {
        std::optional<QByteArray> before;
        if (entry.blob)
            before = folder.readBlob(*entry.blob, id);
        std::optional<QByteArray> after;
        try {
            const QStringList components = validated(entry.path, root);
            if (std::optional<ExistingFile> current =
                    readExisting(root, components, folder.fileLimit))
                after = std::move(current->bytes);
        } catch (const ActionError &) {
            continue;
        }
        if (before && after) {
            if (*before != *after)
                changes.push_back({entry.path, TurnFileChange::Status::Modified, before, after});
        } else if (before) {
            changes.push_back({entry.path, TurnFileChange::Status::Deleted, before, after});
        } else if (after) {
            changes.push_back({entry.path, TurnFileChange::Status::Added, before, after});
        }
    }
    return changes;
}

RollbackReport rollBack(const CheckpointFolder &folder, const QString &id, bool force)
{
    const CheckpointManifest manifest = existingManifest(folder, id);
    const WorkspaceRoot root = openRoot(manifest);
    RollbackReport report;
    for (auto it = manifest.entries.crbegin(); it != manifest.entries.crend(); ++it) {
        const CheckpointManifest::Entry &entry = *it;
        try {
            std::optional<QByteArray> original;
            if (entry.blob)
                original = folder.readBlob(*entry.blob, id);
            const QStringList components = validated(entry.path, root);
            if (!force && !holdsTurnContent(root, components, entry, original, folder.fileLimit)) {
                report.failed[entry.path] = changedAfterTurnText(entry.path);
                continue;
            }
            if (original) {
                std::optional<mode_t> mode;
                if (entry.mode)
                    mode = static_cast<mode_t>(*entry.mode);
                safeWrite(root, components, *original, mode);
                report.restored.append(entry.path);
            } else if (removeCreatedFile(root, entry.path)) {
                report.removed.append(entry.path);
            }
        } catch (const ActionError &error) {
            report.failed[entry.path] = error.message;
        } catch (const CheckpointError &error) {
            report.failed[entry.path] = error.text();
        }
    }
    removeCreatedDirectories(manifest, root);
    if (report.failed.empty())
        folder.removeCheckpoint(id);
    return report;
}

} // namespace velmorix::local
