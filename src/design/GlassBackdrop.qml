import QtQuick
import Velmorix.Design

// What the main window puts behind its shell under the glass look: the heads-up material,
// blending with the desktop behind the window and always active; solid where the compositor
// does not blend translucent windows, under the translucent glass colours.
VisualEffectBackground {
    material: "hudWindow"
    blendingMode: "behindWindow"
    isAlwaysActive: true
}
