#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <chrono>
#include <functional>
#include <optional>

namespace velmorix::app {

// One object of an application's accessible tree: the connection that serves it and its path.
struct AccessibleObject
{
    QString service;
    QDBusObjectPath path;

    bool operator==(const AccessibleObject &) const = default;
};

// What a screen reader sees of the programs on one D-Bus session, enough to drive a program as
// a person would: objects found by role and name, pressed, their text set and read. Every call
// is bounded and keeps the caller's event loop turning while it waits (the server double lives
// on it); a wait that runs out records a test failure and returns none or false, so a fault
// fails the test instead of hanging it.
class AtSpiClient
{
public:
    // The AT-SPI roles the tests look for.
    enum class Role : uint {
        Frame = 23,
        Label = 29,
        PushButton = 43,
        Text = 61,
    };

    static constexpr std::chrono::milliseconds waitLimit{10'000};

    // Connects to the accessibility bus that the session bus at `sessionBusAddress` announces
    // (org.a11y.Bus); not connected when none is there.
    explicit AtSpiClient(const QString &sessionBusAddress);
    ~AtSpiClient();
    AtSpiClient(const AtSpiClient &) = delete;
    AtSpiClient &operator=(const AtSpiClient &) = delete;

    bool isConnected() const { return m_connected; }

    // The root of the application whose bus connection belongs to process `pid`, once it has
    // one with a window in it.
    std::optional<AccessibleObject> waitForApplication(qint64 pid);

    std::optional<uint> role(const AccessibleObject &object);
    // Whether the object is on the screen now (AT-SPI's "showing"): the tree also holds the
    // items of hidden screens and closed popups.
    bool isShowing(const AccessibleObject &object);
    QString name(const AccessibleObject &object);
    QList<AccessibleObject> children(const AccessibleObject &object);

    // Every object on the screen under `root` (itself included, depth first) of `role` whose
    // name passes `accepts` (any name when it is empty).
    QList<AccessibleObject> findAll(const AccessibleObject &root, Role role,
                                    const std::function<bool(const QString &)> &accepts = {});
    // The tree under `root`, one object a line (role, name), indented by depth: what the screen
    // reader saw, for a failure's message.
    QString describe(const AccessibleObject &root);
    // The first object on the screen of `role` named `name` under `root`, once there is one.
    std::optional<AccessibleObject> waitFor(const AccessibleObject &root, Role role,
                                            const QString &name);
    // Waits until `done` holds, asking again every few tens of milliseconds.
    bool pollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = waitLimit);

    // Runs the object's press action, as a screen reader's "activate" does; false when it has
    // none or the call failed.
    bool press(const AccessibleObject &object);
    // Replaces the whole text of an editable text object.
    bool setText(const AccessibleObject &object, const QString &text);
    // The object's whole text; none when it offers no text.
    std::optional<QString> text(const AccessibleObject &object);

private:
    std::optional<QDBusMessage> call(const AccessibleObject &object, const QString &interface,
                                     const QString &method, const QVariantList &arguments = {});

    QString m_connectionName;
    QDBusConnection m_bus;
    bool m_connected = false;
};

} // namespace velmorix::app
