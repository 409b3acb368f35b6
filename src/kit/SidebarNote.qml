import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// A centred message among a sidebar's rows, wrapping onto as many lines as it needs, with an
// action below it when both `actionTitle` and `action` (a function) are given.
Item {
    id: root

    property string text
    property string actionTitle
    property var action: null
    readonly property bool hasButton: actionTitle.length > 0 && typeof action === "function"

    implicitWidth: stack.implicitWidth + 2 * SidebarMetrics.rowPadding
    implicitHeight: stack.implicitHeight + Theme.spacing.xl

    Column {
        id: stack

        x: SidebarMetrics.rowPadding
        y: Theme.spacing.xl
        width: root.width - 2 * SidebarMetrics.rowPadding
        spacing: Theme.spacing.sm

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.body
            color: Theme.palette.sidebarTextSecondary
        }

        T.AbstractButton {
            id: actionButton

            objectName: "noteAction"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.hasButton
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            text: root.actionTitle
            Accessible.name: text
            Accessible.role: Accessible.Button
            Accessible.onPressAction: {
                if (actionButton.enabled)
                    actionButton.clicked();
            }
            onClicked: root.action.call(root)

            contentItem: Text {
                text: root.actionTitle
                textFormat: Text.PlainText
                font: Theme.typeface.body
                color: Theme.palette.accent
            }
        }
    }
}
