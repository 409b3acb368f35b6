#pragma once

#include "core/async/TaskHandle.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QDBusConnection;
class QDBusMessage;

namespace velmorix::desktop {

class BusNameOwner;

// Tells the program when the user's screen is locked or unlocked. Follows the LockedHint of this
// login session in logind (read by start(), then every change); where logind knows no session
// of ours, the session bus's screen saver. Signals are taken only from the service that owns the
// name: no other process can announce an unlock.
class ScreenLockObserver : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool locked)>;

    enum class Source { None, Logind, ScreenSaver };

    // Calls `onChange` on the main thread for every change, and once during start() when the
    // screen is locked already. Creating asks the buses nothing.
    explicit ScreenLockObserver(Callback onChange, QObject *parent = nullptr);
    // The buses to ask: logind lives on the system bus, the screen saver on the session bus.
    ScreenLockObserver(Callback onChange, const QDBusConnection &systemBus,
                       const QDBusConnection &sessionBus, QObject *parent = nullptr);
    ~ScreenLockObserver() override;

    // Finds the source and reads the present state; changes are followed from then on. The
    // observer must outlive the task, or stop it first.
    QCoro::Task<> start(std::stop_token stop);

    bool isScreenLocked() const { return m_locked; }
    Source source() const { return m_source; }

private Q_SLOTS:
    void sessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                  const QStringList &invalidated, const QDBusMessage &message);
    void screenSaverActiveChanged(bool active, const QDBusMessage &message);

private:
    QCoro::Task<bool> followLogind(QDBusConnection bus, std::stop_token stop);
    QCoro::Task<> followScreenSaver(QDBusConnection bus, std::stop_token stop);
    QCoro::Task<std::optional<bool>> readLockedHint(std::stop_token stop) const;
    void stopFollowing();
    void report(bool locked);

    Callback m_onChange;
    std::unique_ptr<QDBusConnection> m_systemBus;
    std::unique_ptr<QDBusConnection> m_sessionBus;
    bool m_locked = false;
    Source m_source = Source::None;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_sessionPath;
    BusNameOwner *m_owner = nullptr;
    // Reads LockedHint again after logind dropped its value; last, so it stops first.
    TaskHandle m_reread;
};

} // namespace velmorix::desktop
