#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QDBusConnection;
class QDBusMessage;

namespace velmorix::desktop {

// Follows which connection owns a well-known bus name, so that a signal can be taken only from
// the service itself: any process on the bus may emit a signal under any path and interface,
// or send one straight to us.
class BusNameOwner : public QObject
{
    Q_OBJECT

public:
    BusNameOwner(const QDBusConnection &bus, QString name, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    // True when `message` comes from the name's current owner.
    bool sent(const QDBusMessage &message) const;

private:
    QString m_name;
    QString m_owner;
};

} // namespace velmorix::desktop
