import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// A one- or two-line message inside an expanded sidebar group, with an action beside it when
// both `actionTitle` and `action` (a function) are given. Its text starts 58 points in: the
// nesting indent plus the room of a row's padding and symbol.
Item {
    id: root

    property string text
    property string actionTitle
    property var action: null
    readonly property bool hasButton: actionTitle.length > 0 && typeof action === "function"
    readonly property real leadingInset: SidebarMetrics.nestedIndent
                                         + 2 * SidebarMetrics.rowPadding + SidebarMetrics.iconWidth

    implicitWidth: row.implicitWidth + leadingInset + SidebarMetrics.rowPadding
    implicitHeight: Math.max(SidebarMetrics.rowHeight - 6, row.implicitHeight)

    RowLayout {
        id: row

        x: root.leadingInset
        width: root.width - root.leadingInset - SidebarMetrics.rowPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.sm

        Text {
            objectName: "noteText"
            Layout.maximumWidth: Math.max(0, row.width - (actionButton.visible ? actionButton.implicitWidth
                                                                          + row.spacing : 0))
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Theme.typeface.caption
            color: Theme.palette.sidebarTextTertiary
        }

        T.AbstractButton {
            id: actionButton

            objectName: "noteAction"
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
                font: Theme.typeface.caption
                color: Theme.palette.accent
            }
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
