#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace velmorix::local {

// One open file or folder descriptor with one owner; closed exactly once when the owner lets it
// go. Walks below a folder go through it one name at a time and never follow a symbolic link.
// Every operation that fails throws PosixError with the system's error number.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int raw) : m_raw(raw) {}
    Descriptor(Descriptor &&other) noexcept : m_raw(std::exchange(other.m_raw, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor();

    int raw() const { return m_raw; }
    bool isOpen() const { return m_raw >= 0; }
    // A second descriptor of the same open folder or file.
    Descriptor duplicate() const;

    // The folder `name` below this one: read-only, directory only, no link followed.
    Descriptor openDirectoryAt(const QString &name) const;
    // `name` below this one with the given open flags; O_NOFOLLOW and O_CLOEXEC are always added.
    Descriptor openAt(const QString &name, int flags, mode_t mode = 0) const;
    // The entry itself, a symbolic link included; nothing when there is no such entry.
    std::optional<struct stat> lstatAt(const QString &name) const;
    struct stat status() const;
    void makeDirectoryAt(const QString &name, mode_t mode) const;
    void unlinkAt(const QString &name, bool directory) const;
    // Names in the folder, without "." and ".."; the descriptor's own position stays untouched.
    QStringList entries() const;
    // From the current position to the end; more than `limit` bytes fail with EFBIG.
    QByteArray readToEnd(std::int64_t limit) const;
    // At most `count` bytes from the start, without moving the position.
    QByteArray readHead(std::int64_t count) const;
    void writeAll(const QByteArray &bytes) const;

private:
    int m_raw = -1;
};

} // namespace velmorix::local
