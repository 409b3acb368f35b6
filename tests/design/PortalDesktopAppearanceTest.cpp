#include "design/PortalDesktopAppearance.h"

#include "tests/support/CoroutineTesting.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

// The settings portal as a desktop offers it: Read() answers a variant inside a variant.
class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 1;

public Q_SLOTS:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (nameSpace == u"org.freedesktop.appearance" && key == u"color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(true)));
    }
};

QDBusMessage settingChanged(const QString &nameSpace, const QString &key, const QVariant &value)
{
    auto signal =
        QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                   u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}

// A private session bus for the test, ended with it.
class PrivateBus
{
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            return;
        m_process.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        address = QString::fromUtf8(m_process.readLine()).trimmed();
    }

    ~PrivateBus()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    QDBusConnection connect(const QString &name) const
    {
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QProcess m_process;
};

TEST(PortalDesktopAppearance, ReadsThePreferenceAndFollowsOnlyThePortal)
{
    const PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection portalSide = bus.connect(u"portal"_s);
    ASSERT_TRUE(portalSide.isConnected());
    // The portal answers from its own thread, as a separate process would.
    QThread portalThread;
    FakeSettingsPortal portal;
    portal.moveToThread(&portalThread);
    portalThread.start();
    const auto stopThread = qScopeGuard([&portalThread] {
        portalThread.quit();
        portalThread.wait();
    });
    ASSERT_TRUE(portalSide.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalSide.registerService(u"org.freedesktop.portal.Desktop"_s));

    PortalDesktopAppearance appearance(bus.connect(u"client"_s));
    // Nothing is asked before start; start tells of the preference it read.
    EXPECT_FALSE(appearance.prefersDark());
    QSignalSpy startChanges(&appearance, &DesktopAppearance::changed);
    runToEnd(appearance.start({}));
    EXPECT_EQ(startChanges.size(), 1);
    EXPECT_TRUE(appearance.prefersDark());
    EXPECT_FALSE(appearance.reduceMotion());

    QSignalSpy changes(&appearance, &DesktopAppearance::changed);
    // Another peer cannot speak for the portal; its signal reaches the bus first.
    QDBusConnection spoof = bus.connect(u"spoof"_s);
    spoof.send(settingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 2u));
    spoof.interface()->isServiceRegistered(u"org.freedesktop.portal.Desktop"_s);
    portalSide.send(
        settingChanged(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, false));
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_TRUE(appearance.reduceMotion());
    EXPECT_TRUE(appearance.prefersDark());
    EXPECT_EQ(changes.size(), 1);

    portalSide.send(settingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 0u));
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_FALSE(appearance.prefersDark());

    QDBusConnection::disconnectFromBus(u"spoof"_s);
    QDBusConnection::disconnectFromBus(u"client"_s);
    QDBusConnection::disconnectFromBus(u"portal"_s);
}

TEST(PortalDesktopAppearance, LightAndFullMotionWhenNothingAnswers)
{
    const PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    PortalDesktopAppearance appearance(bus.connect(u"lonely"_s));
    runToEnd(appearance.start({}));
    EXPECT_FALSE(appearance.prefersDark());
    EXPECT_FALSE(appearance.reduceMotion());
    QDBusConnection::disconnectFromBus(u"lonely"_s);

    PortalDesktopAppearance unconnected(QDBusConnection(u"never-connected"_s));
    runToEnd(unconnected.start({}));
    EXPECT_FALSE(unconnected.prefersDark());
}

} // namespace
} // namespace velmorix::design

#include "PortalDesktopAppearanceTest.moc"
