import QtQuick
import Velmorix.Design

// What the main window puts behind its shell under the glass look: a dark tint through which
// the desktop shows where the compositor blends translucent windows, otherwise a solid dark
// backing under the translucent glass colours.
Rectangle {
    color: Appearance.translucentWindows ? Qt.rgba(0x1C / 255, 0x1E / 255, 0x25 / 255, 0.78)
                                         : "#1C1E25"
}
