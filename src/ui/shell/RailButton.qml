import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit as Kit

// A square button of the rail: its symbol on the selection fill when it stands for the current
// place, on the hover fill under the pointer. Its title is its help text and its name.
T.AbstractButton {
    id: root

    property string systemImage
    property string title
    property bool isSelected: false

    implicitWidth: 36
    implicitHeight: 36
    hoverEnabled: true
    Accessible.name: root.title
    Accessible.role: Accessible.Button
    Accessible.selected: root.isSelected

    background: Rectangle {
        radius: 10
        color: root.isSelected ? Theme.palette.selectedOverlay
             : root.hovered ? Theme.palette.hoverOverlay : "transparent"

        Behavior on color {
            ColorAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }
    }

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: root.systemImage
            size: 15
            weight: root.isSelected ? "medium" : "regular"
            color: root.isSelected ? Theme.palette.textPrimary : Theme.palette.textSecondary
        }
    }

    Kit.HelpTip {
        text: root.title
    }
}
