#include "core/secrets/PrivateFiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmorix::privateFiles {

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Reports the error of close itself, which may be the first sign of a failed write.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

void syncDirectory(const QString &directory)
{
    FileDescriptor fd(
        ::open(nativePath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

bool makeDirectory(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return false;
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end != native.size() && native.at(end) != '/')
            continue;
        const QByteArray prefix = native.first(end);
        if (::mkdir(prefix.constData(), 0700) == 0 || errno != EEXIST)
            continue;
        struct stat status
        {};
        if (::stat(prefix.constData(), &status) != 0)
            return false;
        if (!S_ISDIR(status.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    struct stat status
    {};
    if (::stat(native.constData(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

ReadResult readWhole(const QString &path)
{
    FileDescriptor fd(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {errno == ENOENT ? ReadResult::Outcome::Missing : ReadResult::Outcome::Failed,
                {},
                errno};
    struct stat status
    {};
    if (::fstat(fd.get(), &status) != 0)
        return {ReadResult::Outcome::Failed, {}, errno};
    if (!S_ISREG(status.st_mode))
        return {ReadResult::Outcome::Failed, {}, S_ISDIR(status.st_mode) ? EISDIR : EINVAL};
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return {ReadResult::Outcome::Failed, {}, errno};
        }
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    return {ReadResult::Outcome::Read, bytes};
}

bool writeAtomically(const QString &path, QByteArrayView bytes)
{
    const QString aside =
        path + u".tmp-" + QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray nativeAside = nativePath(aside);
    FileDescriptor fd(::open(nativeAside.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid())
        return false;
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close() &&
                         ::rename(nativeAside.constData(), nativePath(path).constData()) == 0;
    if (!written) {
        const int error = errno;
        ::unlink(nativeAside.constData());
        errno = error;
        return false;
    }
    syncDirectory(QFileInfo(path).path());
    return true;
}

RemoveOutcome remove(const QString &path)
{
    if (::unlink(nativePath(path).constData()) == 0)
        return RemoveOutcome::Removed;
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Failed;
}

} // namespace velmorix::privateFiles
