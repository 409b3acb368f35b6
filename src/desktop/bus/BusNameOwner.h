#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <stop_token>

class QDBusMessage;

namespace velmorix::desktop {

// Follows which connection owns a well-known bus name, so that a signal can be taken only from
// the service itself: any process on the bus may emit a signal under any path and interface,
// or send one straight to us.
class BusNameOwner : public QObject
{
    Q_OBJECT

public:
    // Follows changes of owner from now on; start() asks for the present one.
    BusNameOwner(const QDBusConnection &bus, QString name, QObject *parent = nullptr);

    // Asks the bus who owns the name now. Until it has answered, no message counts as sent by
    // the owner. A change seen while waiting wins over the answer, which may be older.
    QCoro::Task<> start(std::stop_token stop);

    const QString &name() const { return m_name; }
    // True when `message` comes from the name's current owner.
    bool sent(const QDBusMessage &message) const;

private:
    QDBusConnection m_bus;
    QString m_name;
    QString m_owner;
    bool m_changeSeen = false;
};

} // namespace velmorix::desktop
