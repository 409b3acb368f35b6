#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace velmorix::desktop {

// An Xvfb server on a display number it picks itself, stopped with the object.
class VirtualDisplay
{
public:
    // With `secondLayout` ("ru"), the keyboard has US English and that layout as its two
    // groups from the start, Caps Lock switching them: Xvfb takes no keymap change at run time,
    // so the server is given rules of its own that add the group.
    explicit VirtualDisplay(const QString &secondLayout = {});
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // False when Xvfb is missing or did not start.
    bool isRunning() const { return !m_name.isEmpty(); }
    // ":N", for xcb_connect.
    const QByteArray &name() const { return m_name; }

private:
    // The system's keyboard data with the default rule of "evdev" adding the layout as group 2;
    // false when the data is not where Xvfb reads it.
    bool makeKeyboardData(const QString &secondLayout);

    std::unique_ptr<QTemporaryDir> m_keyboardData;
    QProcess m_server;
    QByteArray m_name;
};

} // namespace velmorix::desktop
