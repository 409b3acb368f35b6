import QtQuick
import Velmorix.UI.Shell

// A section's sidebar in the sidebar column: the view its subsystem registered, given its model;
// nothing while there is no model or no view. A tap anywhere inside is reported without taking
// anything from the sidebar's own controls.
Item {
    id: root

    // {id, title, systemImage}.
    property var section: ({})
    property SectionRegistry registry: null

    readonly property string sectionID: root.section && root.section.id ? root.section.id : ""
    // "section" or "nothing", read again whenever the registry changes.
    readonly property string sidebarState: root.registry && root.registry.revision >= 0
                                           ? root.registry.sidebarState(root.sectionID)
                                           : "nothing"

    signal tapped()

    Loader {
        id: sidebarLoader

        objectName: "sectionSidebar"
        anchors.fill: parent
        active: root.sidebarState === "section"
        source: active ? root.registry.sidebarView(root.sectionID) : ""
        onLoaded: sidebarLoader.item.model = root.registry.model(root.sectionID)
    }

    // Passive: the sidebar's own buttons and lists still get every press.
    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
        onTapped: root.tapped()
    }
}
