#include "tests/app/support/DesktopSession.h"

#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::app {
namespace {

const QString busLauncher = u"/usr/libexec/at-spi-bus-launcher"_s;

// A session bus that starts no service by itself: every process on it is one the test started.
constexpr QByteArrayView busConfiguration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The browser: writes each address it is given on a line of its own, and ends.
constexpr QByteArrayView browserScript = R"(#!/bin/sh
printf '%s\n' "$1" >> '%1'
)";

// Waits for a state nothing announces, looking again every few milliseconds.
bool pollUntil(const std::function<bool()> &done)
{
    QTimer tick;
    tick.start(10ms);
    return runEventsUntil(done);
}

bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0 &&
           file.setPermissions(permissions);
}

} // namespace

DesktopSession::DesktopSession()
{
    if (!m_display.isRunning()) {
        m_missing = u"Xvfb is not available"_s;
        return;
    }
    for (const QString &program : {u"dbus-daemon"_s, u"gnome-keyring-daemon"_s}) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            m_missing = program + u" is not installed"_s;
            return;
        }
    }
    if (!QFileInfo(busLauncher).isExecutable()) {
        m_missing = u"at-spi-bus-launcher is not installed"_s;
        return;
    }
    if (!m_root.isValid() || !makeFolders()) {
        m_failure = u"the session's folders could not be made"_s;
        return;
    }
    if (!startBus())
        m_failure = u"the session bus did not start"_s;
    else if (!startSecretService())
        m_failure = u"gnome-keyring-daemon did not take the Secret Service's name"_s;
    else if (!startAccessibilityBus())
        m_failure = u"the accessibility bus did not start"_s;
}

DesktopSession::~DesktopSession()
{
    // The accessibility bus launcher ends its own bus; the bus goes last.
    stop(m_accessibility);
    stop(m_keyring);
    stop(m_bus);
}

void DesktopSession::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5'000))
        process.kill();
    process.waitForFinished();
}

QString DesktopSession::runtimeFolder() const
{
    return m_root.filePath(u"runtime"_s);
}

bool DesktopSession::makeFolders()
{
    const QDir root(m_root.path());
    for (const QString &folder :
         {u"home"_s, u"data"_s, u"config"_s, u"cache"_s, u"runtime"_s, u"bin"_s}) {
        if (!root.mkdir(folder) ||
            !QFile::setPermissions(root.filePath(folder),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            return false;
        }
    }
    const QString script =
        QString::fromUtf8(browserScript.toByteArray()).arg(root.filePath(u"opened"_s));
    return writeFile(root.filePath(u"bin/xdg-open"_s), script.toUtf8(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment DesktopSession::environmentWithoutDisplay() const
{
    const QDir root(m_root.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"AT_SPI_BUS_ADDRESS"_s,
          u"BROWSER"_s, u"DEFAULT_BROWSER"_s, u"XDG_CURRENT_DESKTOP"_s, u"DESKTOP_SESSION"_s}) {
        environment.remove(name);
    }
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, root.filePath(u"cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder());
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    environment.insert(u"PATH"_s, root.filePath(u"bin"_s) + u':' + environment.value(u"PATH"_s));
    // Nothing here may write the user's desktop settings.
    environment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    return environment;
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display.name()));
    return environment;
}

QStringList DesktopSession::openedAddresses() const
{
    QFile file(QDir(m_root.path()).filePath(u"opened"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool DesktopSession::hasOwner(const QString &name) const
{
    const QString connectionName = u"velmorix-desktop-session"_s;
    bool owned = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, connectionName);
        owned = bus.isConnected() && bus.interface()->isServiceRegistered(name).value();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

bool DesktopSession::startBus()
{
    const QDir root(m_root.path());
    const QString socket = root.filePath(u"bus"_s);
    const QString configuration = root.filePath(u"bus.conf"_s);
    if (!writeFile(configuration,
                   QString::fromUtf8(busConfiguration.toByteArray()).arg(socket).toUtf8(),
                   QFile::ReadOwner | QFile::WriteOwner)) {
        return false;
    }
    m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_bus.start(u"dbus-daemon"_s,
                {u"--nofork"_s, u"--nopidfile"_s, u"--config-file="_s + configuration});
    if (!pollUntil(
            [&] { return QFileInfo::exists(socket) || m_bus.state() == QProcess::NotRunning; }) ||
        m_bus.state() == QProcess::NotRunning) {
        return false;
    }
    m_busAddress = u"unix:path="_s + socket;
    return true;
}

bool DesktopSession::startSecretService()
{
    // The login keyring is made with this password when there is none and unlocked with it, as
    // a desktop's login does.
    m_keyring.setProcessEnvironment(environmentWithoutDisplay());
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_keyring.setStandardOutputFile(QProcess::nullDevice());
    m_keyring.start(u"gnome-keyring-daemon"_s,
                    {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
    if (!m_keyring.waitForStarted())
        return false;
    m_keyring.write("velmorix-test");
    m_keyring.closeWriteChannel();
    return pollUntil([&] {
               return hasOwner(u"org.freedesktop.secrets"_s) ||
                      m_keyring.state() == QProcess::NotRunning;
           }) &&
           m_keyring.state() != QProcess::NotRunning;
}

bool DesktopSession::startAccessibilityBus()
{
    m_accessibility.setProcessEnvironment(environmentWithoutDisplay());
    m_accessibility.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_accessibility.setStandardOutputFile(QProcess::nullDevice());
    m_accessibility.start(busLauncher, {u"--launch-immediately"_s});
    return pollUntil([&] {
               return hasOwner(u"org.a11y.Bus"_s) ||
                      m_accessibility.state() == QProcess::NotRunning;
           }) &&
           m_accessibility.state() != QProcess::NotRunning;
}

} // namespace velmorix::app
