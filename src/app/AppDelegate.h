#pragma once

#include "app/InstanceMessage.h"
#include "app/RootModel.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

namespace velmorix::app {

class SystemWebAuthenticationPresenter;

// Connects the program's process-wide events with the root model: the messages of later starts,
// showing the main window again, and whether closing the last window ends the program. Made
// right after the application object and before the program listens for later starts, so
// messages that come while the rest starts up wait here until attach(). Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // presenter: receives sign-in callbacks; may be null.
    explicit AppDelegate(SystemWebAuthenticationPresenter *presenter, QObject *parent = nullptr);

    // Closing the last window ends the program unless the tray keeps it reachable.
    static bool quitsAfterLastWindowClosed(bool trayShown) { return !trayShown; }

    // Stores the model and the action that shows the main window, reads the login item into the
    // model, starts the model, then handles the messages that came before. Later calls change
    // nothing.
    void attach(RootModel &model, std::function<void()> openMainWindow);
    bool isAttached() const { return m_openMainWindow != nullptr; }

    void showMainWindow();
    // The tray decides whether closing the last window ends the program.
    void setTrayShown(bool shown);
    bool isTrayShown() const { return m_trayShown; }

public Q_SLOTS:
    void handle(const velmorix::app::InstanceMessage &message);

private:
    void dispatch(const InstanceMessage &message);

    QPointer<SystemWebAuthenticationPresenter> m_presenter;
    QPointer<RootModel> m_model;
    std::function<void()> m_openMainWindow;
    QList<InstanceMessage> m_pending;
    bool m_trayShown = false;
};

} // namespace velmorix::app
