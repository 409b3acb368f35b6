import QtQuick
import Velmorix.Design

// A system material behind a view, drawn as the material's tint: translucent while active,
// solid while the window is inactive (unless `isAlwaysActive`) or, blending behind the window,
// where the compositor does not blend translucent windows.
Item {
    id: root

    // "hudWindow" or "popover".
    property string material: "hudWindow"
    // "behindWindow" or "withinWindow".
    property string blendingMode: "behindWindow"
    property bool isAlwaysActive: false
    readonly property bool active: isAlwaysActive || Window.active

    Rectangle {
        anchors.fill: parent
        color: MaterialTint.color(root.material, root.blendingMode, root.active, Appearance.dark,
                                  Appearance.translucentWindows)
    }
}
