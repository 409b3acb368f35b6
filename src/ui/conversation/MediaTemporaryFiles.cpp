#include "ui/conversation/MediaTemporaryFiles.h"

#include "ui/conversation/MediaFileName.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Every missing folder above `native` is made 0700; the ones there are left as they are.
bool makeParents(const QByteArray &native)
{
    for (qsizetype end = 1; end < native.size(); ++end) {
        if (native.at(end) != '/')
            continue;
        const QByteArray prefix = native.first(end);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Seen without following a link: a folder of this user that nobody else may enter.
bool isPrivateFolder(const QByteArray &native)
{
    struct stat status
    {};
    return ::lstat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString MediaTemporaryFiles::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/media"_s;
}

MediaTemporaryFiles::MediaTemporaryFiles(QString root, Clock clock)
    : m_root(std::move(root)), m_clock(std::move(clock))
{}

std::optional<QUrl>
MediaTemporaryFiles::writeTemporaryMediaFile(const QByteArray &bytes, const QString &fileName,
                                             std::optional<MediaItem::Kind> kind) const
{
    if (!preparedRoot())
        return std::nullopt;
    const QString folder = m_root + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray nativeFolder = nativePath(folder);
    if (::mkdir(nativeFolder.constData(), 0700) != 0)
        return std::nullopt;
    const QString path = folder + u'/' + safeMediaFileName(fileName, bytes, kind);
    if (!writeAtomically(path, bytes)) {
        ::rmdir(nativeFolder.constData());
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

void MediaTemporaryFiles::removeStale() const
{
    if (!preparedRoot())
        return;
    const qint64 oldest = m_clock().addDays(-1).toSecsSinceEpoch();
    const QDir root(m_root);
    const QStringList names =
        root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = root.filePath(name);
        struct stat status
        {};
        // Only the folders made here: a link is never followed out of the private folder.
        if (::lstat(nativePath(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        if (status.st_mtim.tv_sec < oldest)
            QDir(path).removeRecursively();
    }
}

bool MediaTemporaryFiles::preparedRoot() const
{
    const QByteArray native = nativePath(QDir::cleanPath(m_root));
    if (native.isEmpty() || !makeParents(native))
        return false;
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(native);
}

} // namespace velmorix::ui
