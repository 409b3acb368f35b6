#pragma once

namespace velmorix::design {

// Whether the desktop blends translucent windows with what lies behind them: always under
// Wayland; under X11 only while a compositing manager owns the _NET_WM_CM_S0 selection.
// Needs the QGuiApplication.
bool compositorBlendsWindows();

} // namespace velmorix::design
