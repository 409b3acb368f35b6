#include "desktop/hotkeys/PortalHotKeyBackend.h"

#include "desktop/hotkeys/GlobalHotKeys.h"
#include "tests/core/support/PrivateBus.h"
#include "tests/desktop/support/FakeBusService.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::desktop::portaltest {

// The portal's a(sa{sv}) entries, as the desktop side reads and writes them.
struct Shortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace velmorix::desktop::portaltest

Q_DECLARE_METATYPE(velmorix::desktop::portaltest::Shortcut)

namespace velmorix::desktop {
namespace {

using portaltest::Shortcut;

const QString kPortal = u"org.freedesktop.portal.Desktop"_s;
const QString kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString kShortcuts = u"org.freedesktop.portal.GlobalShortcuts"_s;

// The desktop portal: opens sessions, binds the shortcuts it is not told to decline, answers
// each request with a Response on the request's object, as the real one does.
class FakePortal
{
public:
    struct Bind
    {
        QString session;
        std::vector<Shortcut> shortcuts;
    };

    explicit FakePortal(PrivateBus &bus)
    {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
        service = std::make_unique<FakeBusService>(
            bus.connect(), kPortal, [this](const QDBusMessage &call) { return answer(call); });
    }

    void activate(const QString &session, const QString &id)
    {
        service->emitSignal(kPortalPath, kShortcuts, u"Activated"_s,
                            {QVariant::fromValue(QDBusObjectPath(session)), id,
                             QVariant::fromValue(qulonglong(1)), QVariantMap()});
    }

    std::unique_ptr<FakeBusService> service;
    std::set<QString> declined;
    // Written on the service's thread.
    std::mutex mutex;
    std::vector<QString> sessions;
    std::vector<Bind> binds;
    std::vector<QString> closed;

private:
    std::optional<QVariantList> answer(const QDBusMessage &call)
    {
        const std::lock_guard lock(mutex);
        QString sender = call.service().mid(1);
        sender.replace(u'.', u'_');
        const QVariantList arguments = call.arguments();
        const auto requestPath = [&sender](const QVariantMap &options) {
            return u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(
                sender, options.value(u"handle_token"_s).toString());
        };
        if (call.member() == u"Get")
            return QVariantList{QVariant::fromValue(QDBusVariant(1u))};
        if (call.member() == u"Close") {
            closed.push_back(call.path());
            // Wakes the test's event loop, which waits for this.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            return QVariantList{};
        }
        if (call.member() == u"CreateSession") {
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(0));
            const QString session = u"/org/freedesktop/portal/desktop/session/%1/%2"_s.arg(
                sender, options.value(u"session_handle_token"_s).toString());
            sessions.push_back(session);
            respond(requestPath(options), {{u"session_handle"_s, session}});
            return QVariantList{QVariant::fromValue(QDBusObjectPath(requestPath(options)))};
        }
        if (call.member() == u"BindShortcuts") {
            Bind bind{qdbus_cast<QDBusObjectPath>(arguments.value(0)).path(), {}};
            QList<Shortcut> bound;
            for (const Shortcut &shortcut : qdbus_cast<QList<Shortcut>>(arguments.value(1))) {
                bind.shortcuts.push_back(shortcut);
                if (!declined.contains(shortcut.id))
                    bound.append(shortcut);
            }
            binds.push_back(bind);
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(3));
            respond(requestPath(options), {{u"shortcuts"_s, QVariant::fromValue(bound)}});
            return QVariantList{QVariant::fromValue(QDBusObjectPath(requestPath(options)))};
        }
        return std::nullopt;
    }

    void respond(const QString &request, const QVariantMap &results)
    {
        service->emitSignal(request, u"org.freedesktop.portal.Request"_s, u"Response"_s,
                            {0u, results});
    }
};

class PortalHotKeyBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        portal = std::make_unique<FakePortal>(bus);
        ASSERT_TRUE(portal->service->isRegistered());
        auto backend = runToEnd(PortalHotKeyBackend::connect(bus.connect()));
        ASSERT_NE(backend, nullptr);
        hotKeys = std::make_unique<GlobalHotKeys>(std::move(backend));
    }

    QCoro::Task<GlobalHotKeys::Result> create(std::uint32_t keyCode, std::uint32_t mask,
                                              QString name)
    {
        return hotKeys->create(
            keyCode, mask, [this, name] { runs.push_back(name); }, name);
    }

    PrivateBus bus;
    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::vector<QString> runs;
};

TEST_F(PortalHotKeyBackendTest, KeysOfOneTurnAreBoundTogetherAndActivatedByThePortal)
{
    portal->declined = {u"velmorix-1"_s};
    auto quickInput = create(49, 0x0800, u"Быстрый ввод"_s);
    auto stop = create(47, 0x1900, u"Остановить всё"_s);
    EXPECT_EQ(runToEnd(std::move(quickInput)),
              GlobalHotKeys::Result(GlobalHotKey::Refusal::Declined));
    EXPECT_EQ(runToEnd(std::move(stop)), GlobalHotKeys::Result(GlobalHotKey{2}));

    QString session;
    {
        const std::lock_guard lock(portal->mutex);
        ASSERT_EQ(portal->sessions.size(), 1u);
        ASSERT_EQ(portal->binds.size(), 1u);
        session = portal->sessions[0];
        const FakePortal::Bind &bind = portal->binds[0];
        EXPECT_EQ(bind.session, session);
        ASSERT_EQ(bind.shortcuts.size(), 2u);
        EXPECT_EQ(bind.shortcuts[0].id, u"velmorix-1"_s);
        EXPECT_EQ(bind.shortcuts[0].properties.value(u"description"_s), u"Быстрый ввод"_s);
        EXPECT_EQ(bind.shortcuts[0].properties.value(u"preferred_trigger"_s), u"ALT+space"_s);
        EXPECT_EQ(bind.shortcuts[1].properties.value(u"preferred_trigger"_s),
                  u"CTRL+ALT+LOGO+period"_s);
    }

    // Only from the portal, only for our session and a bound key.
    QDBusConnection intruder = bus.connect();
    QDBusMessage forged = QDBusMessage::createSignal(kPortalPath, kShortcuts, u"Activated"_s);
    forged.setArguments({QVariant::fromValue(QDBusObjectPath(session)), u"velmorix-2"_s,
                         QVariant::fromValue(qulonglong(1)), QVariantMap()});
    ASSERT_TRUE(intruder.send(forged));
    ASSERT_TRUE(intruder.interface()->isServiceRegistered(kPortal).value());
    portal->activate(u"/org/freedesktop/portal/desktop/session/other"_s, u"velmorix-2"_s);
    portal->activate(session, u"velmorix-1"_s);
    portal->activate(session, u"velmorix-2"_s);
    ASSERT_TRUE(runEventsUntil([this] { return !runs.empty(); }));
    EXPECT_EQ(runs, (std::vector<QString>{u"Остановить всё"_s}));
}

TEST_F(PortalHotKeyBackendTest, ALaterKeyRebindsEveryKeyInAFreshSession)
{
    ASSERT_EQ(runToEnd(create(47, 0x1900, u"Остановить всё"_s)),
              GlobalHotKeys::Result(GlobalHotKey{1}));
    ASSERT_EQ(runToEnd(create(0x00, 0x1100, u"Другое"_s)), GlobalHotKeys::Result(GlobalHotKey{2}));

    QString second;
    {
        const std::lock_guard lock(portal->mutex);
        ASSERT_EQ(portal->sessions.size(), 2u);
        ASSERT_EQ(portal->binds.size(), 2u);
        second = portal->sessions[1];
        EXPECT_EQ(portal->binds[1].session, second);
        ASSERT_EQ(portal->binds[1].shortcuts.size(), 2u);
        EXPECT_EQ(portal->binds[1].shortcuts[0].id, u"velmorix-1"_s);
        EXPECT_EQ(portal->binds[1].shortcuts[1].id, u"velmorix-2"_s);
    }
    ASSERT_TRUE(runEventsUntil([this] {
        const std::lock_guard lock(portal->mutex);
        return !portal->closed.empty();
    }));
    {
        const std::lock_guard lock(portal->mutex);
        EXPECT_EQ(portal->closed, (std::vector<QString>{portal->sessions[0]}));
    }

    portal->activate(second, u"velmorix-1"_s);
    ASSERT_TRUE(runEventsUntil([this] { return !runs.empty(); }));
    EXPECT_EQ(runs, (std::vector<QString>{u"Остановить всё"_s}));
}

TEST(PortalHotKeyBackendConnectTest, NoPortalGivesNoBackend)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    EXPECT_EQ(runToEnd(PortalHotKeyBackend::connect(bus.connect())), nullptr);
}

} // namespace
} // namespace velmorix::desktop
