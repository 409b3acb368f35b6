#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

class QDBusConnection;

namespace velmorix {

// A D-Bus daemon of the test's own, so that no test reaches the machine's session or system
// bus. Stopped with the object.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // False when dbus-daemon is missing or did not start.
    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }

    // A new connection to this bus, with its own unique name.
    QDBusConnection connect();

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace velmorix
