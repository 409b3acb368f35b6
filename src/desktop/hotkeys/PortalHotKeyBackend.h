#pragma once

#include "core/async/TaskHandle.h"
#include "desktop/hotkeys/HotKeyBackend.h"

#include <QtCore/QString>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusObjectPath>

#include <map>
#include <memory>
#include <vector>

class QDBusMessage;

namespace velmorix::desktop {

class BusNameOwner;

// Global keys through the desktop portal (org.freedesktop.portal.GlobalShortcuts), the way a
// Wayland desktop offers them. The portal binds a session's keys in one go and may ask the user:
// keys asked for in the same turn of the event loop go in one request, and a later key rebinds
// all of them in a fresh session. Activations are taken only from the portal itself.
class PortalHotKeyBackend final : public HotKeyBackend
{
    Q_OBJECT

public:
    // None when the bus has no portal with global shortcuts.
    static QCoro::Task<std::unique_ptr<PortalHotKeyBackend>> connect(QDBusConnection bus);
    ~PortalHotKeyBackend() override;

    QCoro::Task<std::optional<GlobalHotKey::Refusal>>
    registerKey(std::uint32_t identifier, KeyCombination combination, QString description) override;

Q_SIGNALS:
    void answered();

private Q_SLOTS:
    void activated(const QDBusObjectPath &session, const QString &shortcut, qulonglong timestamp,
                   const QVariantMap &options, const QDBusMessage &message);

private:
    struct Key
    {
        std::uint32_t identifier;
        KeyCombination combination;
        QString description;
    };
    struct Answer
    {
        unsigned code = 2;
        QVariantMap results;
    };

    explicit PortalHotKeyBackend(QDBusConnection bus);
    QCoro::Task<> bindPending(std::stop_token stop);
    // Calls a method of the portal and waits for the Response of the request it opens.
    QCoro::Task<std::optional<Answer>> request(QString method, QVariantList arguments,
                                               std::stop_token stop);
    QString nextToken();

    QDBusConnection m_bus;
    BusNameOwner *m_portal = nullptr;
    QString m_session;
    std::vector<Key> m_bound;
    std::vector<Key> m_pending;
    std::map<std::uint32_t, std::optional<GlobalHotKey::Refusal>> m_answers;
    unsigned m_tokens = 0;
    // Last, so that dying stops the binding before anything it uses goes.
    TaskHandle m_binding;
};

} // namespace velmorix::desktop
