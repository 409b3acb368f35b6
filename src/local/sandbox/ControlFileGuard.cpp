#include "local/sandbox/ControlFileGuard.h"

#include "local/sandbox/SandboxRefusal.h"
#include "local/support/Descriptor.h"
#include "local/support/IgnoreRules.h"
#include "local/support/PosixError.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

// Control files are small; anything larger is not one git wrote.
constexpr std::int64_t fileLimit = 4 * 1024 * 1024;

const QStringList &gitFiles()
{
    static const QStringList names{u"config"_s, u"commondir"_s};
    return names;
}

} // namespace

std::optional<ControlFileGuard::File> ControlFileGuard::readFile(const Descriptor &folder,
                                                                 const QString &name)
{
    const auto status = folder.lstatAt(name);
    if (!status)
        return std::nullopt;
    if (!S_ISREG(status->st_mode))
        return File{name, QByteArray(), status->st_mode};
    const Descriptor file = folder.openAt(name, O_RDONLY);
    return File{name, file.readToEnd(fileLimit), status->st_mode};
}

void ControlFileGuard::putBack(const Descriptor &folder, const QString &name,
                               const std::optional<File> &saved)
{
    const std::optional<File> now = readFile(folder, name);
    if (now == saved)
        return;
    if (now)
        folder.unlinkAt(name, S_ISDIR(now->mode));
    if (!saved)
        return;
    // Only regular files are put back; anything else that was there stays removed.
    if (!S_ISREG(saved->mode))
        return;
    const Descriptor file = folder.openAt(name, O_WRONLY | O_CREAT | O_EXCL, saved->mode & 07777);
    file.writeAll(saved->bytes);
}

ControlFileGuard ControlFileGuard::take(const Descriptor &root)
{
    ControlFileGuard guard;
    guard.m_ignoreFile = readFile(root, IgnoreRules::fileName);
    const auto git = root.lstatAt(u".git"_s);
    if (!git)
        return guard;
    if (!S_ISDIR(git->st_mode)) {
        guard.m_gitFile = readFile(root, u".git"_s);
        return guard;
    }
    const Descriptor gitFolder = root.openDirectoryAt(u".git"_s);
    Folder folder;
    folder.device = git->st_dev;
    folder.inode = git->st_ino;
    for (const QString &name : gitFiles()) {
        if (auto file = readFile(gitFolder, name))
            folder.files.push_back(std::move(*file));
    }
    const auto hooks = gitFolder.lstatAt(u"hooks"_s);
    if (hooks && S_ISDIR(hooks->st_mode)) {
        const Descriptor hooksFolder = gitFolder.openDirectoryAt(u"hooks"_s);
        std::vector<File> files;
        for (const QString &name : hooksFolder.entries()) {
            if (auto file = readFile(hooksFolder, name))
                files.push_back(std::move(*file));
        }
        folder.hooks = std::move(files);
    }
    guard.m_gitFolder = std::move(folder);
    return guard;
}

void ControlFileGuard::restore(const Descriptor &root) const
{
    try {
        putBack(root, IgnoreRules::fileName, m_ignoreFile);
        if (m_gitFile)
            putBack(root, u".git"_s, m_gitFile);
        if (!m_gitFolder)
            return;
        const auto git = root.lstatAt(u".git"_s);
        if (!git || !S_ISDIR(git->st_mode) || git->st_dev != m_gitFolder->device ||
            git->st_ino != m_gitFolder->inode)
            throw sandboxRefusal::controlFilesChanged();
        const Descriptor gitFolder = root.openDirectoryAt(u".git"_s);
        for (const QString &name : gitFiles()) {
            std::optional<File> saved;
            for (const File &file : m_gitFolder->files) {
                if (file.name == name)
                    saved = file;
            }
            putBack(gitFolder, name, saved);
        }

        const auto hooks = gitFolder.lstatAt(u"hooks"_s);
        if (!m_gitFolder->hooks) {
            // The run made a hooks folder: whatever it holds would run on the next commit.
            if (hooks) {
                if (S_ISDIR(hooks->st_mode)) {
                    const Descriptor made = gitFolder.openDirectoryAt(u"hooks"_s);
                    for (const QString &name : made.entries())
                        putBack(made, name, std::nullopt);
                }
                gitFolder.unlinkAt(u"hooks"_s, S_ISDIR(hooks->st_mode));
            }
            return;
        }
        if (hooks && !S_ISDIR(hooks->st_mode))
            gitFolder.unlinkAt(u"hooks"_s, false);
        if (!hooks || !S_ISDIR(hooks->st_mode))
            gitFolder.makeDirectoryAt(u"hooks"_s, 0755);
        const Descriptor hooksFolder = gitFolder.openDirectoryAt(u"hooks"_s);
        for (const QString &name : hooksFolder.entries()) {
            bool known = false;
            for (const File &file : *m_gitFolder->hooks)
                known = known || file.name == name;
            if (!known)
                putBack(hooksFolder, name, std::nullopt);
        }
        for (const File &file : *m_gitFolder->hooks)
            putBack(hooksFolder, file.name, file);
    } catch (const PosixError &) {
        throw sandboxRefusal::controlFilesChanged();
    }
}

} // namespace velmorix::local
