import QtQuick
import Velmorix.Kit

// A sidebar row around any label (the row's contentItem): 10 points of padding on each side, at
// least 34 points high with the label centred vertically, drawn with the sidebar button look.
// It acts through `clicked`; selection belongs to the caller.
SidebarButton {
    leftPadding: SidebarMetrics.rowPadding
    rightPadding: SidebarMetrics.rowPadding
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Math.max(SidebarMetrics.rowHeight, implicitContentHeight)
}
