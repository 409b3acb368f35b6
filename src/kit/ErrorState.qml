import QtQuick
import Velmorix.Design

// The placeholder shown when loading failed: a warning symbol, the message and, when `retry`
// (a function) is given, the button "Повторить". Fills its area and centres itself.
Item {
    id: root

    property string message
    property var retry: null
    readonly property bool hasButton: typeof retry === "function"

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
            name: "exclamationmark.triangle"
            size: 26
            weight: "light"
            color: Theme.palette.warning
            Accessible.ignored: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 420, root.available)
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.body
            color: Theme.palette.textPrimary
        }

        SecondaryButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.hasButton
            text: "Повторить"
            onClicked: root.retry.call(root)
        }
    }
}
