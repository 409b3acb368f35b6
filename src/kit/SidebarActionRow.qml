import QtQuick
import QtQuick.Layouts
import Velmorix.Design
import Velmorix.Kit

// A command row of a sidebar: a symbol, the title and, when given, the keyboard shortcut as a
// hint (the row installs no shortcut). Exactly 34 points high; never drawn selected.
SidebarButton {
    id: root

    property string title
    property string systemImage
    property string shortcut

    isSelected: false
    leftPadding: SidebarMetrics.rowPadding
    rightPadding: SidebarMetrics.rowPadding
    topPadding: 0
    bottomPadding: 0
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: SidebarMetrics.rowHeight
    Accessible.name: title

    RowLayout {
        id: label

        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        anchors.topMargin: root.topPadding
        anchors.bottomMargin: root.bottomPadding
        spacing: SidebarMetrics.rowPadding

        Item {
            implicitWidth: SidebarMetrics.iconWidth
            implicitHeight: symbol.implicitHeight

            Symbol {
                id: symbol

                anchors.centerIn: parent
                name: root.systemImage
                size: 14
                color: Theme.palette.sidebarText
                Accessible.ignored: true
            }
        }

        Text {
            Layout.fillWidth: true
            // The spacer of at least 8 points before the shortcut, with its spacing.
            Layout.rightMargin: root.shortcut.length > 0 ? Theme.spacing.sm + SidebarMetrics.rowPadding : 0
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.typeface.body
            color: Theme.palette.sidebarText
        }

        Text {
            visible: root.shortcut.length > 0
            text: root.shortcut
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.sidebarTextTertiary
            Accessible.ignored: true
        }
    }
}
