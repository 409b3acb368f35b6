#pragma once

#include "design/DesktopAppearance.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace velmorix::design {

// The desktop's appearance read through the XDG settings portal
// (org.freedesktop.portal.Settings): "color-scheme" of "org.freedesktop.appearance"
// (1 prefers dark) and GNOME's "enable-animations", followed through SettingChanged. Only
// signals from the portal's own name are taken.
class PortalDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT

public:
    explicit PortalDesktopAppearance(QDBusConnection connection, QObject *parent = nullptr);

    bool prefersDark() const override { return m_prefersDark; }
    bool reduceMotion() const override { return m_reduceMotion; }

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    void readInitial();
    bool apply(const QString &nameSpace, const QString &key, const QVariant &value);

    QDBusConnection m_connection;
    bool m_prefersDark = false;
    bool m_reduceMotion = false;
};

} // namespace velmorix::design
