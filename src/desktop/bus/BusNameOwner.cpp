#include "desktop/bus/BusNameOwner.h"

#include "core/bus/CallBus.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusServiceWatcher>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::desktop {

namespace {

// The bus daemon itself answers; it is never busy for long.
constexpr auto ownerTimeout = 2s;

} // namespace

BusNameOwner::BusNameOwner(const QDBusConnection &bus, QString name, QObject *parent)
    : QObject(parent), m_bus(bus), m_name(std::move(name))
{
    auto *watcher =
        new QDBusServiceWatcher(m_name, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                m_owner = newOwner;
                m_changeSeen = true;
            });
}

QCoro::Task<> BusNameOwner::start(std::stop_token stop)
{
    QDBusMessage getOwner =
        QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                       u"org.freedesktop.DBus"_s, u"GetNameOwner"_s);
    getOwner << m_name;
    const QDBusMessage reply = co_await callBus(m_bus, getOwner, ownerTimeout, std::move(stop));
    if (!m_changeSeen && hasAnswer(reply))
        m_owner = reply.arguments().constFirst().toString();
}

bool BusNameOwner::sent(const QDBusMessage &message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

} // namespace velmorix::desktop
