#pragma once

#include "design/LocalOnlyNetworkAccess.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtQml/QQmlApplicationEngine>

#include <memory>

class QQuickWindow;

namespace velmorix::design {
class Appearance;
}

namespace velmorix::ui {
class FrameScheduler;
class MediaServices;
} // namespace velmorix::ui

namespace velmorix::app {

// The main window "Velmorix": its QML engine (local files only, the appearance installed) and
// the window the root view lives in, with the media services its chat cards act through and the
// frames its conversation pane streams on. Closing the window hides it; show() brings it back with
// the model's current state.
class MainWindow : public QObject
{
    Q_OBJECT

public:
    // rootModel and appearance outlive the window.
    MainWindow(QObject &rootModel, design::Appearance &appearance, QObject *parent = nullptr);
    ~MainWindow() override;

    // False when the root view could not be created (the engine has reported why).
    bool load();
    // Shows the window, raises it and asks the window manager to focus it.
    void show();
    QQuickWindow *window() const;
    // The window's frames, for the streaming of the conversation pane; null before load().
    ui::FrameScheduler *frameScheduler() const { return m_frames.get(); }

Q_SIGNALS:
    // The window's first frame has reached the screen.
    void firstFrameShown();

private:
    void noteScreenShown();

    QObject &m_rootModel;
    // The root model's screens that have reached the display, for the debug log only.
    QStringList m_screensShown;
    // The engine keeps a pointer to the factory: it must outlive the engine.
    design::LocalOnlyNetworkAccess m_networkAccess;
    // Outlive the engine, whose views use them.
    std::unique_ptr<ui::MediaServices> m_mediaServices;
    QQmlApplicationEngine m_engine;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<ui::FrameScheduler> m_frames;
};

} // namespace velmorix::app
