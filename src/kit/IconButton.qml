import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// An icon-only button: the symbol `systemImage` at 13 points in a 28-point square, with the
// ghost style's hover, press and disabled looks, `help` as its tooltip and accessible name.
// It acts through `clicked`.
GhostButton {
    id: control

    property string systemImage
    property string help

    radius: 7
    padding: 0
    implicitWidth: 28
    implicitHeight: 28
    focusPolicy: Qt.NoFocus
    Accessible.name: help

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: control.systemImage
            size: 13
            color: Theme.palette.textSecondary
        }
    }

    T.ToolTip {
        id: tip

        parent: control
        visible: control.hovered && control.help.length > 0
        delay: 700
        text: control.help
        x: (control.width - width) / 2
        y: control.height + 4
        padding: 6
        contentItem: Text {
            text: tip.text
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.textPrimary
        }
        background: Rectangle {
            radius: 6
            color: Theme.palette.elevated
            border.width: 1
            border.color: Theme.palette.border
        }
    }
}
