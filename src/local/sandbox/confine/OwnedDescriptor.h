#pragma once

#include <unistd.h>

#include <utility>

namespace velmorix::sandbox {

// One descriptor closed when its owner goes; the launcher's own, without Qt.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int raw) : m_raw(raw) {}
    OwnedDescriptor(OwnedDescriptor &&other) noexcept : m_raw(std::exchange(other.m_raw, -1)) {}
    OwnedDescriptor(const OwnedDescriptor &) = delete;
    OwnedDescriptor &operator=(const OwnedDescriptor &) = delete;
    OwnedDescriptor &operator=(OwnedDescriptor &&) = delete;
    ~OwnedDescriptor()
    {
        if (m_raw >= 0)
            ::close(m_raw);
    }
    int raw() const { return m_raw; }

private:
    int m_raw = -1;
};

} // namespace velmorix::sandbox
