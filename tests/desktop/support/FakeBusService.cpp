#include "tests/desktop/support/FakeBusService.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

class FakeBusService::Object : public QDBusVirtualObject
{
public:
    explicit Object(Handler handler) : m_handler(std::move(handler)) {}

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const std::optional<QVariantList> reply = m_handler(message);
        connection.send(reply
                            ? message.createReply(*reply)
                            : message.createErrorReply(
                                  u"org.freedesktop.DBus.Error.UnknownMethod"_s, u"not served"_s));
        return true;
    }

private:
    Handler m_handler;
};

FakeBusService::FakeBusService(QDBusConnection connection, QString name, Handler handler)
    : m_connection(std::move(connection)), m_name(std::move(name)),
      m_object(std::make_unique<Object>(std::move(handler)))
{
    m_object->moveToThread(&m_thread);
    m_thread.start();
    // Registered from the object's own thread, where the connection keeps its helpers for it.
    bool registered = false;
    QMetaObject::invokeMethod(
        m_object.get(),
        [this, &registered] {
            registered = m_connection.isConnected() &&
                         m_connection.registerVirtualObject(u"/"_s, m_object.get(),
                                                            QDBusConnection::SubPath);
        },
        Qt::BlockingQueuedConnection);
    m_registered = registered && m_connection.registerService(m_name);
}

FakeBusService::~FakeBusService()
{
    if (m_connection.isConnected()) {
        m_connection.unregisterService(m_name);
        m_connection.unregisterObject(u"/"_s, QDBusConnection::UnregisterTree);
    }
    m_thread.quit();
    m_thread.wait();
}

void FakeBusService::emitSignal(const QString &path, const QString &interface, const QString &name,
                                const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    m_connection.send(message);
}

} // namespace velmorix::desktop
