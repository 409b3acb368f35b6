#include "desktop/bus/BusNameOwner.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusServiceWatcher>

namespace velmorix::desktop {

BusNameOwner::BusNameOwner(const QDBusConnection &bus, QString name, QObject *parent)
    : QObject(parent), m_name(std::move(name))
{
    auto *watcher =
        new QDBusServiceWatcher(m_name, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(
        watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) { m_owner = newOwner; });
    if (const QDBusConnectionInterface *daemon = bus.interface()) {
        const QDBusReply<QString> owner = daemon->serviceOwner(m_name);
        if (owner.isValid())
            m_owner = owner.value();
    }
}

bool BusNameOwner::sent(const QDBusMessage &message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

} // namespace velmorix::desktop
