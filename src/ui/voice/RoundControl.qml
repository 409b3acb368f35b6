import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit

// One of the voice mode sheet's three round buttons: a 48-point circle with a symbol.
PressableButton {
    id: control

    property string systemImage
    property string title
    property bool isActive: false
    property bool isMuted: false

    implicitWidth: 48
    implicitHeight: 48
    padding: 0
    focusPolicy: Qt.TabFocus
    Accessible.name: title

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.isActive ? Theme.palette.selectedOverlay : Theme.palette.fill
            border.width: 1
            border.color: Theme.palette.border
        }

        Symbol {
            objectName: "roundControlSymbol"
            anchors.centerIn: parent
            name: control.systemImage
            size: 16
            color: control.isMuted ? Theme.palette.dangerText : Theme.palette.textPrimary
        }
    }

    Kit.HelpTip {
        text: control.title
    }
}
