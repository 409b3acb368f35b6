#include "local/files/SafeWrites.h"

#include "local/files/ParentFolder.h"
#include "local/support/PosixError.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Code = ActionError::Code;

QByteArray nativeName(const QString &name)
{
    return QFile::encodeName(name);
}

// Throws PosixError with errno when `result` reports a failure.
void checkCall(int result)
{
    if (result != 0)
        throw PosixError(errno);
}

// Beside the file in its own folder, so that the rename stays on one file system.
QString asideName(const QString &leaf)
{
    return u'.' + leaf + u".velmorix-"_s +
           QString::number(QRandomGenerator::system()->generate64(), 16);
}

// The content written to a new name in `folder` and moved over `leaf`: the old inode, and every
// other name it has, keeps its bytes.
void writeAside(const Descriptor &folder, const QString &leaf, const QByteArray &bytes, mode_t mode)
{
    const QString aside = asideName(leaf);
    Descriptor file = folder.openAt(aside, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK, 0600);
    try {
        checkCall(::fchmod(file.raw(), mode));
        file.writeAll(bytes);
        checkCall(::fsync(file.raw()));
        file = Descriptor();
        checkCall(::renameat(folder.raw(), nativeName(aside).constData(), folder.raw(),
                             nativeName(leaf).constData()));
    } catch (const PosixError &) {
        ::unlinkat(folder.raw(), nativeName(aside).constData(), 0);
        throw;
    }
}

void writeInPlace(const Descriptor &file, const QByteArray &bytes, std::optional<mode_t> mode)
{
    if (mode)
        checkCall(::fchmod(file.raw(), *mode));
    checkCall(::ftruncate(file.raw(), 0));
    file.writeAll(bytes);
}

} // namespace

std::optional<ExistingFile> readExisting(const WorkspaceRoot &root, const QStringList &components,
                                         std::int64_t limit)
{
    ParentFolder parent;
    try {
        parent = openParent(root, components);
    } catch (const ActionError &error) {
        if (error.code == Code::NotFound)
            return std::nullopt;
        throw;
    }
    if (!parent.leaf)
        return std::nullopt;
    const std::optional<struct stat> entry = statLeaf(parent.folder, *parent.leaf, components);
    if (!entry)
        return std::nullopt;
    if (!S_ISREG(entry->st_mode))
        throw ActionError(Code::PathInvalid,
                          u"Это не обычный файл: "_s + components.join(u'/') + u'.');
    try {
        const Descriptor file = parent.folder.openAt(*parent.leaf, O_RDONLY | O_NONBLOCK, 0644);
        const struct stat opened = file.status();
        if (!S_ISREG(opened.st_mode))
            throw PosixError(EINVAL);
        return ExistingFile{file.readToEnd(limit), static_cast<mode_t>(opened.st_mode & 07777)};
    } catch (const PosixError &error) {
        throw fileError(error.code, components, parent.folder, *parent.leaf);
    }
}

QStringList safeWrite(const WorkspaceRoot &root, const QStringList &components,
                      const QByteArray &bytes, std::optional<mode_t> mode)
{
    if (components.isEmpty())
        throw ActionError(Code::PathInvalid,
                          u"Нельзя записать файл на место самой папки: укажите имя файла."_s);
    const QString leaf = components.last();
    WorkspacePath::OpenedDirectories opened =
        WorkspacePath::openDirectories(components.first(components.size() - 1), true, root);
    QStringList created;
    for (const QStringList &folder : opened.created)
        created.append(folder.join(u'/'));
    const Descriptor &folder = opened.directory;

    const std::optional<struct stat> entry = statLeaf(folder, leaf, components);
    if (entry && !S_ISREG(entry->st_mode))
        throw ActionError(Code::PathInvalid, u"На месте файла каталог или особый файл: "_s +
                                                 components.join(u'/') + u'.');
    try {
        // A restored file is born private and only then given its recorded mode, so it is never
        // readable by others on the way.
        const Descriptor file =
            folder.openAt(leaf, O_WRONLY | O_CREAT | O_NONBLOCK, mode ? 0600 : 0644);
        const struct stat opened = file.status();
        if (!S_ISREG(opened.st_mode))
            throw PosixError(EINVAL);
        if (opened.st_nlink > 1)
            writeAside(folder, leaf, bytes, mode.value_or(opened.st_mode & 0777));
        else
            writeInPlace(file, bytes, mode);
    } catch (const PosixError &error) {
        throw fileError(error.code, components, folder, leaf);
    }
    return created;
}

bool removeCreatedFile(const WorkspaceRoot &root, const QString &path)
{
    const QStringList written = WorkspacePath::parse(path, root.path);
    QStringList components;
    if (!written.isEmpty()) {
        components = WorkspacePath::resolveLinks(written.first(written.size() - 1), root);
        components.append(written.last());
    }
    ParentFolder parent;
    try {
        parent = openParent(root, components);
    } catch (const ActionError &error) {
        if (error.code == Code::NotFound)
            return false;
        throw;
    }
    if (!parent.leaf)
        return false;
    const std::optional<struct stat> entry = statLeaf(parent.folder, *parent.leaf, components);
    if (!entry)
        return false;
    if (!S_ISREG(entry->st_mode))
        throw ActionError(Code::PathInvalid, u"На месте файла теперь каталог или ссылка: "_s +
                                                 components.join(u'/') + u'.');
    try {
        parent.folder.unlinkAt(*parent.leaf, false);
    } catch (const PosixError &error) {
        throw fileError(error.code, components, parent.folder, *parent.leaf);
    }
    return true;
}

} // namespace velmorix::local
