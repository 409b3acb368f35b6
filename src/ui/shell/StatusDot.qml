import QtQuick
import Velmorix.Design

// A device's state at a glance: a 7-point dot in the colour of its tone ("online", "busy",
// "attention" or "offline"). Hidden from assistive technologies: the label beside it speaks.
Rectangle {
    id: root

    property string tone: "offline"

    width: 7
    height: 7
    radius: 3.5
    color: root.tone === "online" ? Theme.palette.success
         : root.tone === "busy" ? Theme.palette.info
         : root.tone === "attention" ? Theme.palette.warning
         : Theme.palette.textTertiary
    Accessible.ignored: true
}
