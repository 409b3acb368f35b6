#include "local/rules/WorkspacePath.h"

#include "core/json/Utf8Check.h"
#include "local/support/PathFunctions.h"
#include "local/support/PosixError.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Code = ActionError::Code;

const QString folderGoneText =
    u"Папка рабочего пространства недоступна: её переместили или удалили."_s;
const QString unreadableIgnoreText =
    u"Файл .velmorixignore в папке не удалось прочитать, поэтому файлы папки недоступны."_s;
constexpr std::int64_t ignoreFileLimit = 1'000'000;

QString systemText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool isWithinRoot(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + u'/');
}

std::optional<struct stat> lstatBelow(const WorkspaceRoot &root, const QStringList &names)
{
    if (names.isEmpty())
        return root.folder.status();
    struct stat info
    {};
    const QByteArray relative = QFile::encodeName(names.join(u'/'));
    if (::fstatat(root.folder.raw(), relative.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

} // namespace

Descriptor WorkspacePath::openFolderByWalk(const QString &path)
{
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw PosixError(errno);
    Descriptor current(fd);
    for (const QString &name : pathComponents(path)) {
        if (name == "."_L1 || name == ".."_L1)
            throw PosixError(EINVAL);
        current = current.openDirectoryAt(name);
    }
    return current;
}

Descriptor WorkspacePath::openFolderWithoutLinks(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (!path.startsWith(u'/') || native.contains('\0'))
        throw PosixError(EINVAL);
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    long fd;
    do {
        fd = ::syscall(SYS_openat2, AT_FDCWD, native.constData(), &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        return Descriptor(static_cast<int>(fd));
    // No openat2 (an old kernel, or a seccomp filter that refuses unknown calls with EPERM; a
    // refused directory is EACCES): the walk refuses links just as strictly.
    if (errno == ENOSYS || errno == EPERM)
        return openFolderByWalk(path);
    throw PosixError(errno);
}

WorkspaceRoot WorkspacePath::resolveRoot(const QString &storedPath)
{
    const std::optional<QString> real = realPath(storedPath);
    if (!real || *real == "/"_L1 || *real != storedPath)
        throw ActionError(Code::WorkspaceUnknown, folderGoneText);
    Descriptor folder;
    try {
        folder = openFolderWithoutLinks(storedPath);
    } catch (const PosixError &error) {
        // A link that appeared since realpath means the folder was replaced.
        if (error.code == ELOOP || error.code == ENOENT || error.code == ENOTDIR)
            throw ActionError(Code::WorkspaceUnknown, folderGoneText);
        throw ActionError(Code::WorkspaceUnknown, u"Папка рабочего пространства недоступна: "_s +
                                                      systemText(error.code) + u'.');
    }
    IgnoreRules rules = loadIgnoreRules(folder);
    return {storedPath, std::move(folder), std::move(rules)};
}

IgnoreRules WorkspacePath::loadIgnoreRules(const Descriptor &root)
{
    try {
        const std::optional<struct stat> entry = root.lstatAt(IgnoreRules::fileName);
        if (!entry)
            return {};
        if (!S_ISREG(entry->st_mode))
            throw ActionError(Code::PathInvalid, unreadableIgnoreText);
        const Descriptor file = root.openAt(IgnoreRules::fileName, O_RDONLY | O_NONBLOCK);
        if (!S_ISREG(file.status().st_mode))
            throw ActionError(Code::PathInvalid, unreadableIgnoreText);
        const QByteArray bytes = file.readToEnd(ignoreFileLimit);
        const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = begin + bytes.size();
        if (checkUtf8(begin, end) != end)
            throw ActionError(Code::PathInvalid, unreadableIgnoreText);
        return IgnoreRules::parse(QString::fromUtf8(bytes));
    } catch (const PosixError &) {
        throw ActionError(Code::PathInvalid, unreadableIgnoreText);
    }
}

QStringList WorkspacePath::parse(const QString &text, const QString &root)
{
    QString trimmed = text.trimmed();
    if (trimmed.contains(QChar(0)))
        throw ActionError(Code::PathInvalid, u"В пути есть недопустимый символ."_s);
    // The folder's own absolute path comes first: a folder whose real path begins with "/work/"
    // must not lose its first five characters to the alias.
    if (trimmed.startsWith(u'/') && isWithinRoot(trimmed, root)) {
        trimmed.remove(0, root.size());
    } else if (trimmed == "/work"_L1 || trimmed.startsWith("/work/"_L1)) {
        trimmed.remove(0, 5);
    } else if (trimmed.startsWith(u'/')) {
        throw ActionError(Code::PathInvalid, u"Путь выходит за пределы папки: "_s + text +
                                                 u". Указывайте путь относительно папки."_s);
    }
    QStringList names;
    for (const QString &name : trimmed.split(u'/', Qt::SkipEmptyParts)) {
        if (name == "."_L1)
            continue;
        if (name == ".."_L1)
            throw ActionError(Code::PathInvalid,
                              u"Путь с «..» не принимается: "_s + text +
                                  u". Указывайте путь относительно папки без подъёма вверх."_s);
        names.append(name);
    }
    return names;
}

QStringList WorkspacePath::resolveLinks(const QStringList &names, const WorkspaceRoot &root)
{
    QStringList resolved;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QStringList candidate = resolved + QStringList{names[index]};
        const std::optional<struct stat> entry = lstatBelow(root, candidate);
        if (!entry)
            return candidate + names.mid(index + 1);
        if (!S_ISLNK(entry->st_mode)) {
            resolved = candidate;
            continue;
        }
        const std::optional<QString> target = realPath(root.path + u'/' + candidate.join(u'/'));
        if (!target || !isWithinRoot(*target, root.path))
            throw ActionError(Code::PathInvalid,
                              u"Путь ведёт по символической ссылке за пределы папки: "_s +
                                  names.join(u'/') + u'.');
        resolved = target->mid(root.path.size()).split(u'/', Qt::SkipEmptyParts);
    }
    return resolved;
}

bool WorkspacePath::isHidden(const QStringList &names, const WorkspaceRoot &root)
{
    if (root.rules.isEmpty() || names.isEmpty())
        return false;
    const std::optional<struct stat> entry = lstatBelow(root, names);
    return root.rules.hides(names.join(u'/'), entry && S_ISDIR(entry->st_mode));
}

WorkspacePath WorkspacePath::resolve(const QString &text, const WorkspaceRoot &root)
{
    const QStringList written = parse(text, root.path);
    QStringList resolved = resolveLinks(written, root);
    if (isHidden(written, root) || isHidden(resolved, root))
        throw ActionError(Code::PathInvalid,
                          u"Путь скрыт файлом .velmorixignore: "_s + written.join(u'/') + u'.');
    return {std::move(resolved)};
}

WorkspacePath::OpenedDirectories
WorkspacePath::openDirectories(const QStringList &names, bool create, const WorkspaceRoot &root)
{
    OpenedDirectories opened;
    try {
        opened.directory = root.folder.duplicate();
    } catch (const PosixError &error) {
        throw ActionError(Code::WorkspaceUnknown, u"Папка рабочего пространства недоступна: "_s +
                                                      systemText(error.code) + u'.');
    }
    QStringList walked;
    for (const QString &name : names) {
        walked.append(name);
        Descriptor next;
        try {
            next = opened.directory.openDirectoryAt(name);
        } catch (const PosixError &error) {
            if (!create || error.code != ENOENT)
                throw openError(error.code, walked, opened.directory, name);
            try {
                opened.directory.makeDirectoryAt(name, 0755);
            } catch (const PosixError &made) {
                throw openError(made.code, walked, opened.directory, name);
            }
            opened.created.push_back(walked);
            try {
                next = opened.directory.openDirectoryAt(name);
            } catch (const PosixError &again) {
                throw openError(again.code, walked, opened.directory, name);
            }
        }
        opened.directory = std::move(next);
    }
    return opened;
}

ActionError WorkspacePath::openError(int errorNumber, const QStringList &names,
                                     const Descriptor &parent, const QString &name)
{
    const QString path = names.join(u'/');
    const QString throughLink = u"Путь проходит через символическую ссылку: "_s + path + u'.';
    try {
        if (const auto entry = parent.lstatAt(name); entry && S_ISLNK(entry->st_mode))
            return ActionError(Code::PathInvalid, throughLink);
    } catch (const PosixError &) {
    }
    switch (errorNumber) {
    case EPERM:
    case EACCES:
        return ActionError(Code::Internal, u"Система не дала доступ к «"_s + path + u"»: "_s +
                                               systemText(errorNumber) +
                                               u". Возможно, приложению не разрешён доступ к этой "
                                               u"папке."_s);
    case ENOENT:
    case ENOTDIR:
        return ActionError(Code::NotFound, u"Нет такого файла или каталога: "_s + path + u'.');
    case ELOOP:
        return ActionError(Code::PathInvalid, throughLink);
    default:
        return ActionError(Code::Internal, u"Не удалось открыть «"_s + path + u"»: "_s +
                                               systemText(errorNumber) + u'.');
    }
}

} // namespace velmorix::local
