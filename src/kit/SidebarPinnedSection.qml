import QtQuick
import QtQuick.Templates as T
import Velmorix.Kit

// A pinned group of a sidebar column: its label above its rows, which scroll when the column
// grants the section less than its natural height.
Item {
    id: root

    property string title
    default property alias rows: rowColumn.data

    implicitWidth: Math.max(label.implicitWidth, rowColumn.implicitWidth)
    implicitHeight: label.implicitHeight + 1 + rowColumn.implicitHeight

    SidebarGroupLabel {
        id: label

        width: root.width
        title: root.title
    }

    Flickable {
        id: flick

        y: label.height + 1
        width: root.width
        height: Math.max(0, root.height - y)
        contentWidth: width
        contentHeight: rowColumn.height
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: KitScrollBar {}

        StretchColumn {
            id: rowColumn

            width: flick.width
            spacing: 1
        }
    }
}
