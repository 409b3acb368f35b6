import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The vertical scroll indicator of the kit's scrolling columns: a thin rounded thumb, shown
// whenever the content is taller than its view.
T.ScrollBar {
    id: control

    orientation: Qt.Vertical
    policy: T.ScrollBar.AsNeeded
    padding: 2
    minimumSize: 0.1
    implicitWidth: 10
    visible: size < 1

    contentItem: Rectangle {
        implicitWidth: 6
        radius: width / 2
        color: Theme.palette.textTertiary
        opacity: control.pressed ? 0.8 : control.hovered ? 0.6 : 0.4
    }
}
