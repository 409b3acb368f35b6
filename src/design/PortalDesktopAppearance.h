#pragma once

#include "design/DesktopAppearance.h"

#include <QCoro/QCoroTask>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <stop_token>

namespace velmorix::design {

// The desktop's appearance read through the XDG settings portal
// (org.freedesktop.portal.Settings): "color-scheme" of "org.freedesktop.appearance"
// (1 prefers dark) and GNOME's "enable-animations", followed through SettingChanged. Only
// signals from the portal's own name are taken. Until start() has read the settings, it
// answers "no preference" and "full motion".
class PortalDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT

public:
    // Follows SettingChanged from now on; asks the portal nothing yet.
    explicit PortalDesktopAppearance(QDBusConnection connection, QObject *parent = nullptr);

    // Reads the present settings and emits changed() when they differ from the defaults. The
    // object must outlive the task, or stop it first.
    QCoro::Task<> start(std::stop_token stop);

    bool prefersDark() const override { return m_prefersDark; }
    bool reduceMotion() const override { return m_reduceMotion; }

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    QCoro::Task<bool> read(QString nameSpace, QString key, std::stop_token stop);
    bool apply(const QString &nameSpace, const QString &key, const QVariant &value);

    QDBusConnection m_connection;
    bool m_prefersDark = false;
    bool m_reduceMotion = false;
};

} // namespace velmorix::design
