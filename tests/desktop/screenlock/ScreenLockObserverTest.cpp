#include "desktop/screenlock/ScreenLockObserver.h"

#include "tests/core/support/PrivateBus.h"
#include "tests/desktop/support/FakeBusService.h"
#include "tests/support/CoroutineTesting.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {
namespace {

const QString kSessionPath = u"/org/freedesktop/login1/session/_32"_s;
const QString kPropertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString kSessionInterface = u"org.freedesktop.login1.Session"_s;

class ScreenLockObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        observerBus = std::make_unique<QDBusConnection>(bus.connect());
        ASSERT_TRUE(observerBus->isConnected());
    }

    // logind as the observer sees it: the session of "auto" and its LockedHint.
    void startLogind(bool locked)
    {
        lockedHint = locked;
        logind = std::make_unique<FakeBusService>(
            bus.connect(), u"org.freedesktop.login1"_s,
            [this](const QDBusMessage &call) -> std::optional<QVariantList> {
                if (call.member() == u"GetSession" && call.arguments().value(0) == u"auto"_s)
                    return QVariantList{QVariant::fromValue(QDBusObjectPath(kSessionPath))};
                if (call.member() == u"Get" && call.path() == kSessionPath &&
                    call.arguments() == QVariantList{kSessionInterface, u"LockedHint"_s})
                    return QVariantList{QVariant::fromValue(QDBusVariant(lockedHint.load()))};
                return std::nullopt;
            });
        ASSERT_TRUE(logind->isRegistered());
    }

    void observe()
    {
        observer = std::make_unique<ScreenLockObserver>(
            [this](bool locked) { reports.push_back(locked); }, *observerBus, *observerBus);
        runToEnd(observer->start({}));
    }

    static QVariantList lockedHintChanged(bool locked)
    {
        return {kSessionInterface, QVariantMap{{u"LockedHint"_s, locked}}, QStringList{}};
    }

    void logindSays(bool locked)
    {
        lockedHint = locked;
        logind->emitSignal(kSessionPath, kPropertiesInterface, u"PropertiesChanged"_s,
                           lockedHintChanged(locked));
    }

    PrivateBus bus;
    std::unique_ptr<QDBusConnection> observerBus;
    std::atomic<bool> lockedHint = false;
    std::unique_ptr<FakeBusService> logind;
    std::unique_ptr<ScreenLockObserver> observer;
    std::vector<bool> reports;
};

TEST_F(ScreenLockObserverTest, ALockedScreenAtStartIsReportedOnceDuringStart)
{
    startLogind(true);
    observe();
    EXPECT_EQ(observer->source(), ScreenLockObserver::Source::Logind);
    EXPECT_EQ(reports, (std::vector<bool>{true}));
    EXPECT_TRUE(observer->isScreenLocked());

    // Every notification counts, a repeated one too.
    logindSays(true);
    logindSays(false);
    ASSERT_TRUE(runEventsUntil([this] { return reports.size() >= 3; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(observer->isScreenLocked());
}

TEST_F(ScreenLockObserverTest, AnUnlockedScreenAtStartIsNotReported)
{
    startLogind(false);
    observe();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(observer->isScreenLocked());
    logindSays(true);
    ASSERT_TRUE(runEventsUntil([this] { return reports.size() >= 1; }));
    EXPECT_EQ(reports, (std::vector<bool>{true}));
}

TEST_F(ScreenLockObserverTest, OnlyLogindItselfCanAnnounceAChange)
{
    startLogind(true);
    observe();
    ASSERT_EQ(reports, (std::vector<bool>{true}));

    // Another process on the bus claims an unlock, broadcast and sent straight to us.
    QDBusConnection intruder = bus.connect();
    QDBusMessage broadcast =
        QDBusMessage::createSignal(kSessionPath, kPropertiesInterface, u"PropertiesChanged"_s);
    broadcast.setArguments(lockedHintChanged(false));
    QDBusMessage direct = QDBusMessage::createTargetedSignal(
        observerBus->baseService(), kSessionPath, kPropertiesInterface, u"PropertiesChanged"_s);
    direct.setArguments(lockedHintChanged(false));
    ASSERT_TRUE(intruder.send(broadcast));
    ASSERT_TRUE(intruder.send(direct));
    // A round trip through the daemon: both signals are on their way to us before logind's.
    ASSERT_TRUE(intruder.interface()->isServiceRegistered(u"org.freedesktop.login1"_s).value());

    // A change of another interface of logind's own is no lock change either.
    logind->emitSignal(
        kSessionPath, kPropertiesInterface, u"PropertiesChanged"_s,
        {u"org.freedesktop.login1.User"_s, QVariantMap{{u"LockedHint"_s, false}}, QStringList{}});
    logindSays(true);
    ASSERT_TRUE(runEventsUntil([this] { return reports.size() >= 2; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, true}));
    EXPECT_TRUE(observer->isScreenLocked());
}

TEST_F(ScreenLockObserverTest, ADroppedValueIsReadAgainFromLogind)
{
    startLogind(false);
    observe();
    // logind only says the value changed; the observer asks for it.
    lockedHint = true;
    logind->emitSignal(kSessionPath, kPropertiesInterface, u"PropertiesChanged"_s,
                       {kSessionInterface, QVariantMap{}, QStringList{u"LockedHint"_s}});
    ASSERT_TRUE(runEventsUntil([this] { return reports.size() >= 1; }));
    EXPECT_EQ(reports, (std::vector<bool>{true}));
    EXPECT_TRUE(observer->isScreenLocked());
}

TEST_F(ScreenLockObserverTest, WithoutLogindTheScreenSaverIsFollowed)
{
    std::atomic<bool> active = true;
    FakeBusService screenSaver(bus.connect(), u"org.freedesktop.ScreenSaver"_s,
                               [&active](const QDBusMessage &call) -> std::optional<QVariantList> {
                                   if (call.member() == u"GetActive")
                                       return QVariantList{active.load()};
                                   return std::nullopt;
                               });
    ASSERT_TRUE(screenSaver.isRegistered());
    observe();
    EXPECT_EQ(observer->source(), ScreenLockObserver::Source::ScreenSaver);
    EXPECT_EQ(reports, (std::vector<bool>{true}));

    QDBusConnection intruder = bus.connect();
    QDBusMessage fake = QDBusMessage::createSignal(
        u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s, u"ActiveChanged"_s);
    fake.setArguments({false});
    ASSERT_TRUE(intruder.send(fake));
    ASSERT_TRUE(
        intruder.interface()->isServiceRegistered(u"org.freedesktop.ScreenSaver"_s).value());

    active = false;
    screenSaver.emitSignal(u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s,
                           u"ActiveChanged"_s, {false});
    ASSERT_TRUE(runEventsUntil([this] { return reports.size() >= 2; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(ScreenLockObserverTest, NoServiceMeansUnlocked)
{
    observe();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(observer->isScreenLocked());
}

} // namespace
} // namespace velmorix::desktop
