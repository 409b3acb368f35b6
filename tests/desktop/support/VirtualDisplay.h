#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QProcess>

namespace velmorix::desktop {

// An Xvfb server on a display number it picks itself, stopped with the object.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // False when Xvfb is missing or did not start.
    bool isRunning() const { return !m_name.isEmpty(); }
    // ":N", for xcb_connect.
    const QByteArray &name() const { return m_name; }

private:
    QProcess m_server;
    QByteArray m_name;
};

} // namespace velmorix::desktop
