#include "app/AppDelegate.h"

#include "app/LaunchArguments.h"
#include "app/SystemWebAuthenticationPresenter.h"
#include "desktop/autostart/LaunchAtLogin.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>

namespace velmorix::app {

namespace {

Q_LOGGING_CATEGORY(lcDelegate, "velmorix.app.delegate")

} // namespace

AppDelegate::AppDelegate(SystemWebAuthenticationPresenter *presenter, QObject *parent)
    : QObject(parent), m_presenter(presenter)
{}

void AppDelegate::attach(RootModel &model, std::function<void()> openMainWindow)
{
    if (isAttached() || !openMainWindow)
        return;
    m_model = &model;
    m_openMainWindow = std::move(openMainWindow);
    model.setLaunchesAtLogin(desktop::LaunchAtLogin().isEnabled());
    model.start();
    for (const InstanceMessage &message : std::exchange(m_pending, {}))
        dispatch(message);
}

void AppDelegate::showMainWindow()
{
    if (m_openMainWindow)
        m_openMainWindow();
}

void AppDelegate::setTrayShown(bool shown)
{
    m_trayShown = shown;
    QGuiApplication::setQuitOnLastWindowClosed(quitsAfterLastWindowClosed(shown));
}

void AppDelegate::handle(const InstanceMessage &message)
{
    if (!isAttached()) {
        m_pending.append(message);
        return;
    }
    dispatch(message);
}

void AppDelegate::dispatch(const InstanceMessage &message)
{
    // Only the kind: a callback's arguments carry the sign-in code.
    qCDebug(lcDelegate) << "message" << message.kind;
    if (message.kind == LaunchArguments::activate) {
        showMainWindow();
        return;
    }
    if (message.kind == LaunchArguments::signInCallback) {
        // The waiting sign-in first, so the window shows the sign-in going on.
        if (m_presenter)
            m_presenter->receive(message);
        showMainWindow();
    }
}

} // namespace velmorix::app
