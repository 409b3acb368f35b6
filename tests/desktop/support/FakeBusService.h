#pragma once

#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QVariantList>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

class QDBusMessage;

namespace velmorix::desktop {

// A service owning `name` on a bus, answering every method call through `handler` (the reply's
// arguments, or none for an error). It answers from a thread of its own, so code under test may
// call it with a blocking call from the main thread.
class FakeBusService
{
public:
    using Handler = std::function<std::optional<QVariantList>(const QDBusMessage &call)>;

    FakeBusService(QDBusConnection connection, QString name, Handler handler);
    ~FakeBusService();
    FakeBusService(const FakeBusService &) = delete;
    FakeBusService &operator=(const FakeBusService &) = delete;

    bool isRegistered() const { return m_registered; }
    QDBusConnection &connection() { return m_connection; }
    // Emits a signal from this service's connection.
    void emitSignal(const QString &path, const QString &interface, const QString &name,
                    const QVariantList &arguments);

private:
    class Object;

    QDBusConnection m_connection;
    QString m_name;
    QThread m_thread;
    std::unique_ptr<Object> m_object;
    bool m_registered = false;
};

} // namespace velmorix::desktop
