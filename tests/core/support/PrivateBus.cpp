#include "tests/core/support/PrivateBus.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>

using namespace Qt::StringLiterals;

namespace velmorix {

PrivateBus::PrivateBus()
{
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty() || !m_folder.isValid())
        return;
    const QString configPath = m_folder.filePath(u"bus.conf"_s);
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                 u"1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 u"<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                 u"<auth>EXTERNAL</auth><policy context=\"default\">"
                 u"<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                 u"<allow own=\"*\"/></policy></busconfig>\n"_s.arg(m_folder.path())
                     .toUtf8());
    config.close();
    m_daemon.start(daemon, {u"--config-file="_s + configPath, u"--nofork"_s, u"--print-address"_s});
    if (!m_daemon.waitForStarted())
        return;
    QByteArray output;
    while (!output.contains('\n') && m_daemon.waitForReadyRead(10'000))
        output += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(output.trimmed());
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5'000))
        m_daemon.kill();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateBus::connect()
{
    const QString name = u"velmorix-test-bus-%1-%2"_s.arg(reinterpret_cast<quintptr>(this))
                             .arg(m_connections.size());
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace velmorix
