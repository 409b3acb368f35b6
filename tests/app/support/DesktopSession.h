#pragma once

#include "tests/desktop/support/VirtualDisplay.h"

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace velmorix::app {

// A person's desktop made for one test and gone with it: an X display, a D-Bus session bus of
// its own with a Secret Service (gnome-keyring, its login keyring unlocked) and the
// accessibility bus on it, fresh XDG folders, and a browser: an `xdg-open` first on PATH that
// only writes down each address it is asked to open. Nothing reaches the user's own session,
// keyring, settings or browser.
class DesktopSession
{
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // What this machine lacks for the session ("Xvfb is not available"); empty when it runs.
    const QString &missing() const { return m_missing; }
    // Why a part that is there did not start; empty when all did.
    const QString &failure() const { return m_failure; }

    QString busAddress() const { return m_busAddress; }
    const QByteArray &display() const { return m_display.name(); }
    QString runtimeFolder() const;

    // What a program started from this desktop gets: the display, the session bus, the folders
    // and the browser; the platform left to the program's own choice.
    QProcessEnvironment environment() const;
    // The same without a display: a start from the browser or a terminal.
    QProcessEnvironment environmentWithoutDisplay() const;

    // Every address the browser was asked to open so far, in order.
    QStringList openedAddresses() const;

private:
    bool makeFolders();
    bool startBus();
    bool startSecretService();
    bool startAccessibilityBus();
    // Whether `name` has an owner on the session bus.
    bool hasOwner(const QString &name) const;
    void stop(QProcess &process);

    QTemporaryDir m_root;
    velmorix::desktop::VirtualDisplay m_display;
    QProcess m_bus;
    QProcess m_keyring;
    QProcess m_accessibility;
    QString m_busAddress;
    QString m_missing;
    QString m_failure;
};

} // namespace velmorix::app
