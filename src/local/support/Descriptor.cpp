#include "local/support/Descriptor.h"

#include "local/support/PosixError.h"

#include <QtCore/QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velmorix::local {

namespace {

QByteArray nativeName(const QString &name)
{
    return QFile::encodeName(name);
}

[[noreturn]] void fail()
{
    throw PosixError(errno);
}

} // namespace

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        if (m_raw >= 0)
            ::close(m_raw);
        m_raw = std::exchange(other.m_raw, -1);
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (m_raw >= 0)
        ::close(m_raw);
}

Descriptor Descriptor::duplicate() const
{
    const int copy = ::fcntl(m_raw, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        fail();
    return Descriptor(copy);
}

Descriptor Descriptor::openDirectoryAt(const QString &name) const
{
    return openAt(name, O_RDONLY | O_DIRECTORY);
}

Descriptor Descriptor::openAt(const QString &name, int flags, mode_t mode) const
{
    int fd;
    do {
        fd = ::openat(m_raw, nativeName(name).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail();
    return Descriptor(fd);
}

std::optional<struct stat> Descriptor::lstatAt(const QString &name) const
{
    struct stat info
    {};
    if (::fstatat(m_raw, nativeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return info;
    if (errno == ENOENT)
        return std::nullopt;
    fail();
}

struct stat Descriptor::status() const
{
    struct stat info
    {};
    if (::fstat(m_raw, &info) != 0)
        fail();
    return info;
}

void Descriptor::makeDirectoryAt(const QString &name, mode_t mode) const
{
    if (::mkdirat(m_raw, nativeName(name).constData(), mode) != 0)
        fail();
}

void Descriptor::unlinkAt(const QString &name, bool directory) const
{
    if (::unlinkat(m_raw, nativeName(name).constData(), directory ? AT_REMOVEDIR : 0) != 0)
        fail();
}

QStringList Descriptor::entries() const
{
    const int copy = ::fcntl(m_raw, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        fail();
    DIR *stream = ::fdopendir(copy);
    if (!stream) {
        const int error = errno;
        ::close(copy);
        throw PosixError(error);
    }
    ::rewinddir(stream);
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names.append(QString::fromUtf8(name));
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0)
        throw PosixError(error);
    return names;
}

QByteArray Descriptor::readToEnd(std::int64_t limit) const
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(m_raw, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail();
        }
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
        if (bytes.size() > limit)
            throw PosixError(EFBIG);
    }
}

QByteArray Descriptor::readHead(std::int64_t count) const
{
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t read = ::pread(m_raw, bytes.data() + done, static_cast<size_t>(count - done),
                                     static_cast<off_t>(done));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            fail();
        }
        if (read == 0)
            break;
        done += read;
    }
    bytes.truncate(static_cast<qsizetype>(done));
    return bytes;
}

void Descriptor::writeAll(const QByteArray &bytes) const
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_raw, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail();
        }
        next += written;
        left -= written;
    }
}

} // namespace velmorix::local
