#include "core/bus/CallBus.h"
#include "desktop/bus/BusNameOwner.h"
#include "desktop/screenlock/ScreenLockObserver.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::desktop {

namespace {

const QString logindService = u"org.freedesktop.login1"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString lockedHint = u"LockedHint"_s;
const QString screenSaverService = u"org.freedesktop.ScreenSaver"_s;
const QString screenSaverPath = u"/org/freedesktop/ScreenSaver"_s;
// Answers come from local services; a hung one must not hold up the start for long.
constexpr auto callTimeout = 2s;

std::optional<bool> boolean(const QVariant &value)
{
    const QVariant inner = value.metaType() == QMetaType::fromType<QDBusVariant>()
                               ? value.value<QDBusVariant>().variant()
                               : value;
    if (inner.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return inner.toBool();
}

} // namespace

ScreenLockObserver::ScreenLockObserver(Callback onChange, QObject *parent)
    : ScreenLockObserver(std::move(onChange), QDBusConnection::systemBus(),
                         QDBusConnection::sessionBus(), parent)
{}

ScreenLockObserver::ScreenLockObserver(Callback onChange, const QDBusConnection &systemBus,
                                       const QDBusConnection &sessionBus, QObject *parent)
    : QObject(parent), m_onChange(std::move(onChange)),
      m_systemBus(std::make_unique<QDBusConnection>(systemBus)),
      m_sessionBus(std::make_unique<QDBusConnection>(sessionBus))
{}

ScreenLockObserver::~ScreenLockObserver()
{
    m_reread.cancel();
    stopFollowing();
}

QCoro::Task<> ScreenLockObserver::start(std::stop_token stop)
{
    // Awaited on a line of its own: GCC 12 miscompiles `if (!co_await …)`.
    const bool logind = co_await followLogind(*m_systemBus, stop);
    if (!logind)
        co_await followScreenSaver(*m_sessionBus, stop);
    if (m_locked)
        m_onChange(true);
}

void ScreenLockObserver::stopFollowing()
{
    if (!m_bus)
        return;
    if (m_source == Source::Logind || !m_sessionPath.isEmpty()) {
        m_bus->disconnect(
            logindService, m_sessionPath, propertiesInterface, u"PropertiesChanged"_s, this,
            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    } else if (m_source == Source::ScreenSaver) {
        m_bus->disconnect(screenSaverService, screenSaverPath, screenSaverService,
                          u"ActiveChanged"_s, this,
                          SLOT(screenSaverActiveChanged(bool, QDBusMessage)));
    }
    delete m_owner;
    m_owner = nullptr;
    m_bus.reset();
    m_sessionPath.clear();
    m_source = Source::None;
}

QCoro::Task<bool> ScreenLockObserver::followLogind(QDBusConnection bus, std::stop_token stop)
{
    if (!bus.isConnected())
        co_return false;
    // "auto": the session of this process, or the user's graphical session when it has none.
    QDBusMessage getSession =
        QDBusMessage::createMethodCall(logindService, u"/org/freedesktop/login1"_s,
                                       u"org.freedesktop.login1.Manager"_s, u"GetSession"_s);
    getSession << u"auto"_s;
    const QDBusMessage session = co_await callBus(bus, getSession, callTimeout, stop);
    if (!hasAnswer(session))
        co_return false;
    const QString path = qdbus_cast<QDBusObjectPath>(session.arguments().constFirst()).path();
    if (path.isEmpty())
        co_return false;

    m_bus = std::make_unique<QDBusConnection>(bus);
    m_sessionPath = path;
    m_owner = new BusNameOwner(bus, logindService, this);
    // Listening before reading, so that no change between the two is lost; signals that come
    // before the owner is known are not taken.
    m_bus->connect(logindService, m_sessionPath, propertiesInterface, u"PropertiesChanged"_s, this,
                   SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    co_await m_owner->start(stop);
    const std::optional<bool> locked = co_await readLockedHint(stop);
    if (!locked) {
        stopFollowing();
        co_return false;
    }
    m_source = Source::Logind;
    m_locked = *locked;
    co_return true;
}

QCoro::Task<> ScreenLockObserver::followScreenSaver(QDBusConnection bus, std::stop_token stop)
{
    if (!bus.isConnected())
        co_return;
    m_bus = std::make_unique<QDBusConnection>(bus);
    m_owner = new BusNameOwner(bus, screenSaverService, this);
    m_source = Source::ScreenSaver;
    // Followed even when nobody answers now: a screen saver may start later.
    m_bus->connect(screenSaverService, screenSaverPath, screenSaverService, u"ActiveChanged"_s,
                   this, SLOT(screenSaverActiveChanged(bool, QDBusMessage)));
    co_await m_owner->start(stop);
    const QDBusMessage getActive = QDBusMessage::createMethodCall(
        screenSaverService, screenSaverPath, screenSaverService, u"GetActive"_s);
    const QDBusMessage reply = co_await callBus(bus, getActive, callTimeout, std::move(stop));
    if (hasAnswer(reply))
        m_locked = boolean(reply.arguments().constFirst()).value_or(false);
}

QCoro::Task<std::optional<bool>> ScreenLockObserver::readLockedHint(std::stop_token stop) const
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface, u"Get"_s);
    get << sessionInterface << lockedHint;
    const QDBusMessage reply = co_await callBus(*m_bus, get, callTimeout, std::move(stop));
    if (!hasAnswer(reply))
        co_return std::nullopt;
    co_return boolean(reply.arguments().constFirst());
}

void ScreenLockObserver::sessionPropertiesChanged(const QString &interface,
                                                  const QVariantMap &changed,
                                                  const QStringList &invalidated,
                                                  const QDBusMessage &message)
{
    if (interface != sessionInterface || !m_owner->sent(message))
        return;
    if (const auto found = changed.constFind(lockedHint); found != changed.constEnd()) {
        if (const std::optional<bool> locked = boolean(*found))
            report(*locked);
        return;
    }
    if (invalidated.contains(lockedHint)) {
        m_reread = TaskHandle::start([this](std::stop_token stop) -> QCoro::Task<> {
            const std::optional<bool> locked = co_await readLockedHint(std::move(stop));
            if (locked)
                report(*locked);
        });
    }
}

void ScreenLockObserver::screenSaverActiveChanged(bool active, const QDBusMessage &message)
{
    if (m_owner->sent(message))
        report(active);
}

void ScreenLockObserver::report(bool locked)
{
    m_locked = locked;
    m_onChange(locked);
}

} // namespace velmorix::desktop
