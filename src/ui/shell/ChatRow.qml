import QtQuick
import QtQuick.Layouts
import Velmorix.Design

// The label of a chat in the sidebar: its title, the agent's name under it when there is one,
// and the pulse while it runs or the pin while it is pinned. Titles and names are shown as plain
// text.
RowLayout {
    id: root

    property string title
    property string agentName
    property bool isRunning: false
    property bool isPinned: false

    spacing: Theme.spacing.sm

    Column {
        Layout.fillWidth: true
        topPadding: root.agentName.length > 0 ? 5 : 0
        bottomPadding: root.agentName.length > 0 ? 5 : 0

        Text {
            objectName: "chatTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.typeface.body
            color: Theme.palette.sidebarText
        }

        Text {
            objectName: "agentName"
            width: parent.width
            visible: root.agentName.length > 0
            text: root.agentName
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.typeface.family
            font.pixelSize: 11
            color: Theme.palette.sidebarTextSecondary
        }
    }

    PulseDot {
        objectName: "runningMark"
        visible: root.isRunning
        Accessible.role: Accessible.Indicator
        Accessible.name: "Идёт работа"
    }

    Symbol {
        objectName: "pinMark"
        visible: !root.isRunning && root.isPinned
        name: "pin.fill"
        size: 9
        color: Theme.palette.sidebarTextTertiary
        Accessible.role: Accessible.Indicator
        Accessible.name: "Закреплён"
    }
}
