import QtQuick
import Velmorix.Design
import Velmorix.Kit

// The heading of a group of sidebar rows, with an optional count after the title.
Item {
    id: root

    property string title
    // A number, or undefined for none.
    property var count: undefined
    readonly property bool hasCount: count !== undefined && count !== null

    implicitWidth: row.implicitWidth + 2 * SidebarMetrics.rowPadding
    implicitHeight: row.implicitHeight + Theme.spacing.lg + 2 + Theme.spacing.xs + 1
    Accessible.role: Accessible.Heading
    Accessible.name: hasCount ? title + " " + KitText.count(count) : title

    Row {
        id: row

        x: SidebarMetrics.rowPadding
        y: Theme.spacing.lg + 2
        spacing: Theme.spacing.xs + 2

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - 2 * SidebarMetrics.rowPadding
                                                    - (root.hasCount ? countText.implicitWidth
                                                                       + row.spacing : 0)))
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.caption
            color: Theme.palette.sidebarTextTertiary
            Accessible.ignored: true
        }

        SidebarCount {
            id: countText

            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasCount
            value: root.hasCount ? root.count : 0
            Accessible.ignored: true
        }
    }
}
