#include "desktop/bus/BusNameOwner.h"
#include "desktop/screenlock/ScreenLockObserver.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

namespace {

const QString logindService = u"org.freedesktop.login1"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString lockedHint = u"LockedHint"_s;
const QString screenSaverService = u"org.freedesktop.ScreenSaver"_s;
const QString screenSaverPath = u"/org/freedesktop/ScreenSaver"_s;
// Answers come from local services; a hung one must not hold up the start for long.
constexpr int callTimeoutMs = 2000;

std::optional<QDBusMessage> callService(const QDBusConnection &bus, const QDBusMessage &call)
{
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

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
    : QObject(parent), m_onChange(std::move(onChange))
{
    if (!followLogind(systemBus))
        followScreenSaver(sessionBus);
    if (m_locked)
        m_onChange(true);
}

ScreenLockObserver::~ScreenLockObserver()
{
    if (!m_bus)
        return;
    if (m_source == Source::Logind) {
        m_bus->disconnect(
            logindService, m_sessionPath, propertiesInterface, u"PropertiesChanged"_s, this,
            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    } else if (m_source == Source::ScreenSaver) {
        m_bus->disconnect(screenSaverService, screenSaverPath, screenSaverService,
                          u"ActiveChanged"_s, this,
                          SLOT(screenSaverActiveChanged(bool, QDBusMessage)));
    }
}

bool ScreenLockObserver::followLogind(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    // "auto": the session of this process, or the user's graphical session when it has none.
    QDBusMessage getSession =
        QDBusMessage::createMethodCall(logindService, u"/org/freedesktop/login1"_s,
                                       u"org.freedesktop.login1.Manager"_s, u"GetSession"_s);
    getSession << u"auto"_s;
    const std::optional<QDBusMessage> session = callService(bus, getSession);
    if (!session)
        return false;
    const QString path = qdbus_cast<QDBusObjectPath>(session->arguments().constFirst()).path();
    if (path.isEmpty())
        return false;

    m_bus = std::make_unique<QDBusConnection>(bus);
    m_sessionPath = path;
    m_owner = new BusNameOwner(bus, logindService, this);
    // Listening before reading, so that no change between the two is lost.
    m_bus->connect(logindService, m_sessionPath, propertiesInterface, u"PropertiesChanged"_s, this,
                   SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    const std::optional<bool> locked = readLockedHint();
    if (!locked) {
        m_bus->disconnect(
            logindService, m_sessionPath, propertiesInterface, u"PropertiesChanged"_s, this,
            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        delete m_owner;
        m_owner = nullptr;
        m_bus.reset();
        m_sessionPath.clear();
        return false;
    }
    m_source = Source::Logind;
    m_locked = *locked;
    return true;
}

void ScreenLockObserver::followScreenSaver(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return;
    m_bus = std::make_unique<QDBusConnection>(bus);
    m_owner = new BusNameOwner(bus, screenSaverService, this);
    m_source = Source::ScreenSaver;
    // Followed even when nobody answers now: a screen saver may start later.
    m_bus->connect(screenSaverService, screenSaverPath, screenSaverService, u"ActiveChanged"_s,
                   this, SLOT(screenSaverActiveChanged(bool, QDBusMessage)));
    const QDBusMessage getActive = QDBusMessage::createMethodCall(
        screenSaverService, screenSaverPath, screenSaverService, u"GetActive"_s);
    if (const std::optional<QDBusMessage> reply = callService(bus, getActive))
        m_locked = boolean(reply->arguments().constFirst()).value_or(false);
}

std::optional<bool> ScreenLockObserver::readLockedHint() const
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface, u"Get"_s);
    get << sessionInterface << lockedHint;
    const std::optional<QDBusMessage> reply = callService(*m_bus, get);
    if (!reply)
        return std::nullopt;
    return boolean(reply->arguments().constFirst());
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
        if (const std::optional<bool> locked = readLockedHint())
            report(*locked);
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
