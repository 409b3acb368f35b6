#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

namespace velmorix::app {

// Which Qt platform plugin the program asks for. The quick input, global keys and screen control
// need X11 (Wayland gives ordinary clients no window placement, keep-above or synthetic input),
// so xcb is preferred wherever an X display is reachable, XWayland included, unless the user
// chose a platform.
class PlatformChoice
{
public:
    // requested: QT_QPA_PLATFORM; display: DISPLAY. The plugin to ask for, or empty to leave the
    // choice to Qt.
    static QByteArray preferred(QByteArrayView requested, QByteArrayView display);

    // Sets QT_QPA_PLATFORM from the environment; call before the application object exists.
    static void apply();
};

} // namespace velmorix::app
