#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sys/types.h>

#include <optional>
#include <vector>

namespace velmorix::local {

class Descriptor;

// The Landlock tier cannot make single files of a writable folder read-only, so the files that
// later run on the host unconfined (the repository's config, commondir and hooks, and the ignore
// file, which decides what is hidden) are recorded before a run and put back after it.
class ControlFileGuard
{
public:
    // Reads the control files below the working folder's descriptor. Throws PosixError when one
    // cannot be read.
    static ControlFileGuard take(const Descriptor &root);

    // Puts back every file the run changed, added or removed. Throws ActionError
    // (controlFilesChanged) when the repository folder itself was replaced, renamed or turned
    // into a link, or when a file cannot be put back.
    void restore(const Descriptor &root) const;

private:
    struct File
    {
        QString name;
        QByteArray bytes;
        mode_t mode = 0;
        friend bool operator==(const File &, const File &) = default;
    };
    struct Folder
    {
        std::vector<File> files;
        // Present, with the files in it (nullopt: there was none).
        std::optional<std::vector<File>> hooks;
        dev_t device = 0;
        ino_t inode = 0;
    };

    static std::optional<File> readFile(const Descriptor &folder, const QString &name);
    static void putBack(const Descriptor &folder, const QString &name,
                        const std::optional<File> &saved);

    std::optional<File> m_ignoreFile;
    std::optional<File> m_gitFile;
    std::optional<Folder> m_gitFolder;
};

} // namespace velmorix::local
