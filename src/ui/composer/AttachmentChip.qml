import QtQuick
import Velmorix.Design

// One attached file of the draft: its kind's symbol, its name (cut in the middle, at most
// 240 points for the whole chip) and a button that emits `remove`.
Surface {
    id: root

    // {id, name, isImage}
    property var attachment: ({})
    readonly property string name: attachment.name !== undefined ? String(attachment.name) : ""

    signal remove

    radius: 10
    fill: Theme.palette.fillStrong
    stroke: Theme.palette.border
    elevation: "flat"
    implicitWidth: Math.min(240, row.implicitWidth + 12 + 6)
    implicitHeight: 32

    Row {
        id: row

        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Symbol {
            objectName: "chipSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: root.attachment.isImage ? "photo" : "doc.text"
            size: 12
            color: Theme.palette.textSecondary
        }

        Text {
            objectName: "chipName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 240 - 12 - 6 - 2 * row.spacing - 14.4 - 18)
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font: Theme.typeface.body
            color: Theme.palette.textPrimary
        }

        GhostButton {
            objectName: "removeButton"
            anchors.verticalCenter: parent.verticalCenter
            pill: true
            padding: 0
            implicitWidth: 18
            implicitHeight: 18
            focusPolicy: Qt.TabFocus
            Accessible.name: "Убрать " + root.name
            onClicked: root.remove()

            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 8
                    weight: "bold"
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}
