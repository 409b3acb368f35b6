#include "local/checkpoints/CheckpointFolder.h"

#include "core/crypto/Crypto.h"
#include "local/checkpoints/CheckpointError.h"
#include "local/support/Descriptor.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PosixError.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

const QString lostBlobText = u"копия файла утрачена"_s;

std::optional<Descriptor> openFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return Descriptor(fd);
}

// Everything below `folder`, never following a link; failures leave what they could not remove.
void removeContent(const Descriptor &folder)
{
    QStringList names;
    try {
        names = folder.entries();
    } catch (const PosixError &) {
        return;
    }
    for (const QString &name : names) {
        try {
            const std::optional<struct stat> entry = folder.lstatAt(name);
            if (entry && S_ISDIR(entry->st_mode)) {
                removeContent(folder.openDirectoryAt(name));
                folder.unlinkAt(name, true);
            } else if (entry) {
                folder.unlinkAt(name, false);
            }
        } catch (const PosixError &) {
        }
    }
}

bool isHexDigit(char32_t c)
{
    const auto within = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
    return within(U'0', U'9') || within(U'a', U'f') || within(U'A', U'F') ||
           within(0xFF10, 0xFF19) || within(0xFF21, 0xFF26) || within(0xFF41, 0xFF46);
}

} // namespace

QString CheckpointFolder::checkpointID(const QString &workspaceID,
                                       const std::optional<QString> &turnID, const QString &callID)
{
    const QString key = turnID ? u"turn\n"_s + workspaceID + u'\n' + *turnID
                               : u"call\n"_s + workspaceID + u'\n' + callID;
    return QString::fromLatin1(crypto::sha256(key.toUtf8()).first(16).toHex());
}

bool CheckpointFolder::isBlobName(const QString &name)
{
    const QList<uint> characters = name.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
                       [](uint c) { return QChar::isNumber(char32_t(c)); });
}

bool CheckpointFolder::isCheckpointName(const QString &name)
{
    const QList<uint> characters = name.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
                       [](uint c) { return isHexDigit(char32_t(c)); });
}

QString CheckpointFolder::checkpointPath(const QString &id) const
{
    return directory + u'/' + id;
}

std::optional<CheckpointManifest> CheckpointFolder::loadManifest(const QString &id) const
{
    // An id from outside that is not a checkpoint folder's name names no checkpoint.
    if (id.isEmpty() || !isCheckpointName(id))
        return std::nullopt;
    const QString path = checkpointPath(id) + u"/manifest.json"_s;
    try {
        const std::optional<JSONValue> stored = localStorage::readJSONFile(path);
        if (!stored)
            return std::nullopt;
        std::optional<CheckpointManifest> manifest = CheckpointManifest::fromJSON(*stored);
        // A manifest naming another checkpoint would send its removal to the wrong folder.
        if (!manifest || manifest->turn.id != id)
            throw LocalStorageError::corrupted(path);
        return manifest;
    } catch (const LocalStorageError &error) {
        throw CheckpointError::storage(error.text());
    }
}

void CheckpointFolder::saveManifest(const CheckpointManifest &manifest) const
{
    try {
        localStorage::writeJSONFile(checkpointPath(manifest.turn.id) + u"/manifest.json"_s,
                                    manifest.toJSON());
    } catch (const LocalStorageError &error) {
        throw CheckpointError::storage(error.text());
    }
}

QByteArray CheckpointFolder::readBlob(const QString &name, const QString &id) const
{
    if (!isBlobName(name) || !isCheckpointName(id))
        throw CheckpointError::storage(lostBlobText);
    QFile file(checkpointPath(id) + u"/blobs/"_s + name);
    struct stat info
    {};
    if (::lstat(QFile::encodeName(file.fileName()).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode) || !file.open(QIODevice::ReadOnly))
        throw CheckpointError::storage(lostBlobText);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CheckpointError::storage(lostBlobText);
    return bytes;
}

void CheckpointFolder::writeBlob(const QString &name, const QString &id,
                                 const QByteArray &bytes) const
{
    try {
        localStorage::writePrivateFile(checkpointPath(id) + u"/blobs/"_s + name, bytes);
    } catch (const LocalStorageError &error) {
        throw CheckpointError::storage(error.text());
    }
}

std::int64_t CheckpointFolder::blobBytes(const QString &id) const
{
    const std::optional<Descriptor> blobs = openFolder(checkpointPath(id) + u"/blobs"_s);
    if (!blobs)
        return 0;
    std::int64_t total = 0;
    try {
        for (const QString &name : blobs->entries()) {
            try {
                if (const std::optional<struct stat> entry = blobs->lstatAt(name))
                    total += entry->st_size;
            } catch (const PosixError &) {
            }
        }
    } catch (const PosixError &) {
    }
    return total;
}

void CheckpointFolder::removeCheckpoint(const QString &id) const
{
    if (id.isEmpty() || !isCheckpointName(id))
        return;
    const std::optional<Descriptor> top = openFolder(directory);
    if (!top)
        return;
    try {
        removeContent(top->openDirectoryAt(id));
        top->unlinkAt(id, true);
    } catch (const PosixError &) {
    }
}

bool CheckpointFolder::isExpired(const CheckpointManifest &manifest, const QDateTime &now,
                                 const QStringList &keeping) const
{
    const double age = static_cast<double>(manifest.turn.updatedAt.msecsTo(now)) / 1000.0;
    if (age <= retention)
        return false;
    return !keeping.contains(manifest.turn.id);
}

QStringList CheckpointFolder::listing() const
{
    const std::optional<Descriptor> top = openFolder(directory);
    if (!top)
        return {};
    try {
        return top->entries();
    } catch (const PosixError &) {
        return {};
    }
}

std::vector<CheckpointManifest> CheckpointFolder::loadManifests(const QStringList &names) const
{
    std::vector<CheckpointManifest> manifests;
    for (const QString &name : names) {
        if (!isCheckpointName(name))
            continue;
        try {
            if (std::optional<CheckpointManifest> manifest = loadManifest(name))
                manifests.push_back(std::move(*manifest));
        } catch (const CheckpointError &) {
        }
    }
    return manifests;
}

} // namespace velmorix::local
