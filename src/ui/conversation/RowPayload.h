#pragma once

#include <memory>
#include <utility>

namespace velmorix::ui {

// A row's bulky, rarely present part (a media item, a table piece) kept out of line, so the rows
// of a long reply stay small. Copies share the value, which is never changed in place; equality
// compares values, so a row still tells a change only when what it shows differs.
template <typename T>
class RowPayload
{
public:
    RowPayload() = default;
    RowPayload(T value) : m_value(std::make_shared<const T>(std::move(value))) {}

    explicit operator bool() const { return m_value != nullptr; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    // The value, or an empty one when the row has none.
    const T &valueOrEmpty() const
    {
        static const T empty{};
        return m_value ? *m_value : empty;
    }

    friend bool operator==(const RowPayload &a, const RowPayload &b)
    {
        if (a.m_value == b.m_value)
            return true;
        return a.m_value && b.m_value && *a.m_value == *b.m_value;
    }

private:
    std::shared_ptr<const T> m_value;
};

} // namespace velmorix::ui
