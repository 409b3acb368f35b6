import QtQuick
import QtQuick.Layouts
import Velmorix.Design
import Velmorix.Kit

// The entry of a section sidebar: an optional symbol, the title and an optional subtitle (one
// line each, cut at the end), then the caller's `trailing` views at the far edge.
SidebarRow {
    id: root

    property string title
    property string subtitle
    property string systemImage
    property alias trailing: trailingRow.data
    readonly property bool showsSubtitle: subtitle.length > 0

    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(SidebarMetrics.rowHeight, label.implicitHeight)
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
            visible: root.systemImage.length > 0
            implicitWidth: SidebarMetrics.iconWidth
            implicitHeight: symbol.implicitHeight

            Symbol {
                id: symbol

                anchors.centerIn: parent
                name: root.systemImage
                size: 13
                color: Theme.palette.sidebarTextSecondary
                Accessible.ignored: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            // The flexible space before the trailing views, with its spacing.
            Layout.rightMargin: trailingRow.visible ? SidebarMetrics.rowPadding : 0
            Layout.topMargin: root.showsSubtitle ? 5 : 0
            Layout.bottomMargin: root.showsSubtitle ? 5 : 0
            spacing: 0

            Text {
                objectName: "itemTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.typeface.body
                color: Theme.palette.sidebarText
            }

            Text {
                Layout.fillWidth: true
                visible: root.showsSubtitle
                text: root.subtitle
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.typeface.family
                font.pixelSize: 11
                color: Theme.palette.sidebarTextSecondary
            }
        }

        Row {
            id: trailingRow

            visible: children.length > 0
            spacing: SidebarMetrics.rowPadding
        }
    }
}
