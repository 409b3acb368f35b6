import QtQuick
import Velmorix.Kit

// Nests a sidebar row or note one level: its child starts 20 points further in and keeps its
// trailing edge.
Item {
    id: root

    default property alias content: holder.data

    implicitWidth: holder.implicitWidth + SidebarMetrics.nestedIndent
    implicitHeight: holder.implicitHeight

    StretchColumn {
        id: holder

        x: SidebarMetrics.nestedIndent
        width: root.width - SidebarMetrics.nestedIndent
    }
}
