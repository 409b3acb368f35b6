import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmorix.Design

// A titled row with an optional explanation and a small switch at its trailing edge; `isOn` is
// the caller's. The switch carries the title as its accessible name.
RowLayout {
    id: root

    property string title
    property string detail
    property bool isOn: false

    spacing: Theme.spacing.lg

    ColumnLayout {
        Layout.fillWidth: true
        // The spacer of at least 12 points between the text and the switch, with its spacing.
        Layout.rightMargin: Theme.spacing.md + Theme.spacing.lg
        spacing: 2

        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.bodyStrong
            color: Theme.palette.textPrimary
        }

        Text {
            Layout.fillWidth: true
            visible: root.detail.length > 0
            text: root.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.caption
            color: Theme.palette.textSecondary
        }
    }

    T.Switch {
        id: toggle

        objectName: "switch"
        checked: root.isOn
        text: root.title
        padding: 0
        implicitWidth: 32
        implicitHeight: 18
        Accessible.name: root.title
        onToggled: root.isOn = checked

        indicator: Rectangle {
            width: 32
            height: 18
            radius: height / 2
            color: toggle.checked ? Theme.palette.brand : Theme.palette.fillStrong
            opacity: toggle.enabled ? 1 : 0.45

            Behavior on color {
                ColorAnimation {
                    duration: Theme.motion.quickDuration
                    easing: Theme.motion.quickEasing
                }
            }

            Rectangle {
                x: toggle.checked ? parent.width - width - 1 : 1
                y: 1
                width: 16
                height: 16
                radius: 8
                color: "#FFFFFF"
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.08)

                Behavior on x {
                    NumberAnimation {
                        duration: Theme.motion.quickDuration
                        easing: Theme.motion.quickEasing
                    }
                }
            }
        }
        // The title is shown in the first column; the switch's own label stays hidden.
        contentItem: Item {}
    }
}
