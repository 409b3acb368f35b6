import QtQuick
import Velmorix.Design

// The label of an agent in the sidebar: the first letter of its name on a small tile, then the
// name, shown as plain text.
Row {
    id: root

    property string name

    spacing: Theme.spacing.sm + 2

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 5
        color: Theme.palette.sidebarSelection
        Accessible.ignored: true

        Text {
            anchors.centerIn: parent
            text: root.name.length > 0 ? root.name.charAt(0).toUpperCase() : ""
            textFormat: Text.PlainText
            font.family: Theme.typeface.family
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: Theme.palette.sidebarTextSecondary
        }
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - 18 - root.spacing)
        text: root.name
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Theme.typeface.body
        color: Theme.palette.sidebarText
    }
}
