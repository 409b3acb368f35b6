import QtQuick
import Velmorix.Design

// The placeholder shown when there is nothing to show: a symbol, a title, an optional message
// and, when both `actionTitle` and `action` (a function) are given, a primary button. Fills its
// area and centres itself, 32 points from every edge.
Item {
    id: root

    property string systemImage
    property string title
    property string message
    property string actionTitle
    property var action: null
    readonly property bool hasButton: actionTitle.length > 0 && typeof action === "function"

    // The width inside the 32-point padding.
    readonly property real available: Math.max(0, width - 2 * Theme.spacing.xxl)

    implicitWidth: stack.implicitWidth + 2 * Theme.spacing.xxl
    implicitHeight: stack.implicitHeight + 2 * Theme.spacing.xxl

    Column {
        id: stack

        anchors.centerIn: parent
        spacing: Theme.spacing.md

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.systemImage
            size: 30
            weight: "light"
            color: Theme.palette.textSecondary
            Accessible.ignored: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.available)
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.headline
            color: Theme.palette.textHeading
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 380, root.available)
            visible: root.message.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.body
            color: Theme.palette.textSecondary
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.hasButton
            implicitWidth: button.implicitWidth
            implicitHeight: button.implicitHeight + Theme.spacing.xs

            PrimaryButton {
                id: button

                objectName: "actionButton"
                y: Theme.spacing.xs
                text: root.actionTitle
                onClicked: root.action.call(root)
            }
        }
    }
}
