import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Shell

// A section's screen in the detail column: the view its subsystem registered, given its model;
// the loader until the session has made the model; an empty state with the section's own symbol
// and title for an id without a registered view.
Item {
    id: root

    // {id, title, systemImage}.
    property var section: ({})
    property SectionRegistry registry: null

    readonly property string sectionID: root.section && root.section.id ? root.section.id : ""
    // "section", "loading" or "empty", read again whenever the registry changes.
    readonly property string screenState: root.registry && root.registry.revision >= 0
                                          ? root.registry.screenState(root.sectionID) : "empty"

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.contentBackground
    }

    Kit.LoadingState {
        objectName: "sectionLoading"
        anchors.fill: parent
        visible: root.screenState === "loading"
    }

    Kit.EmptyState {
        objectName: "sectionEmpty"
        anchors.fill: parent
        visible: root.screenState === "empty"
        systemImage: root.section && root.section.systemImage ? root.section.systemImage : ""
        title: root.section && root.section.title ? root.section.title : ""
    }

    Loader {
        id: screenLoader

        objectName: "sectionScreen"
        anchors.fill: parent
        active: root.screenState === "section"
        source: active ? root.registry.screenView(root.sectionID) : ""
        onLoaded: screenLoader.item.model = root.registry.model(root.sectionID)
    }
}
