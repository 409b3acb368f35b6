#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;
class QDBusMessage;

namespace velmorix::desktop {

class BusNameOwner;

// Tells the program when the user's screen is locked or unlocked. Follows the LockedHint of this
// login session in logind (read at creation, then every change); where logind knows no session
// of ours, the session bus's screen saver. Signals are taken only from the service that owns the
// name: no other process can announce an unlock.
class ScreenLockObserver : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool locked)>;

    enum class Source { None, Logind, ScreenSaver };

    // Calls `onChange` on the main thread for every change, and once during creation when the
    // screen is locked already.
    explicit ScreenLockObserver(Callback onChange, QObject *parent = nullptr);
    // The buses to ask: logind lives on the system bus, the screen saver on the session bus.
    ScreenLockObserver(Callback onChange, const QDBusConnection &systemBus,
                       const QDBusConnection &sessionBus, QObject *parent = nullptr);
    ~ScreenLockObserver() override;

    bool isScreenLocked() const { return m_locked; }
    Source source() const { return m_source; }

private Q_SLOTS:
    void sessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                  const QStringList &invalidated, const QDBusMessage &message);
    void screenSaverActiveChanged(bool active, const QDBusMessage &message);

private:
    bool followLogind(const QDBusConnection &bus);
    void followScreenSaver(const QDBusConnection &bus);
    std::optional<bool> readLockedHint() const;
    void report(bool locked);

    Callback m_onChange;
    bool m_locked = false;
    Source m_source = Source::None;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_sessionPath;
    BusNameOwner *m_owner = nullptr;
};

} // namespace velmorix::desktop
