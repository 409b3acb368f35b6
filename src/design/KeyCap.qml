import QtQuick
import Velmorix.Design

// The name of a keyboard key in a hint line, shown verbatim; at least 20 x 19 points.
Rectangle {
    id: root

    property string key

    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: Math.max(19, label.implicitHeight)
    radius: 5
    color: Theme.palette.hoverOverlay
    Accessible.ignored: true

    Text {
        id: label

        anchors.centerIn: parent
        text: root.key
        textFormat: Text.PlainText
        font: Theme.typeface.micro
        color: Theme.palette.textTertiary
    }
}
