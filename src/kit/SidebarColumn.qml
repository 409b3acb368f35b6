import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// The frame of every sidebar: a fixed `header`, a scrolling list whose rows are built lazily
// from `model` and `delegate` (delegates take `rowWidth`), and, when any `pinned` views are
// given, a pinned part at the bottom that takes at most half of the height below the header.
// It draws no background and sets no width of its own.
Item {
    id: root

    property alias header: headerColumn.data
    property alias pinned: pinnedStack.data
    property alias model: list.model
    property alias delegate: list.delegate
    readonly property real rowWidth: Math.max(0, width - 2 * SidebarMetrics.columnInset)
    readonly property bool hasPinned: pinnedStack.children.length > 0
    readonly property alias list: list

    implicitWidth: Theme.layout.sidebarWidth
    implicitHeight: headerColumn.implicitHeight + Theme.spacing.sm

    StretchColumn {
        id: headerColumn

        x: SidebarMetrics.columnInset
        width: root.rowWidth
        spacing: Theme.spacing.xxs
    }

    Item {
        id: body

        y: headerColumn.height + Theme.spacing.sm
        width: root.width
        height: Math.max(0, root.height - y)

        ListView {
            id: list

            objectName: "sidebarList"
            width: body.width
            height: Math.max(0, body.height - (root.hasPinned ? pinnedStack.height : 0))
            leftMargin: SidebarMetrics.columnInset
            rightMargin: SidebarMetrics.columnInset
            bottomMargin: Theme.spacing.md
            spacing: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: KitScrollBar {}
        }

        SidebarPinnedStack {
            id: pinnedStack

            objectName: "pinnedStack"
            visible: root.hasPinned
            x: SidebarMetrics.columnInset
            y: body.height - height
            width: root.rowWidth
            limit: body.height * SidebarMetrics.pinnedShare
            bottomInset: Theme.spacing.md
        }
    }
}
