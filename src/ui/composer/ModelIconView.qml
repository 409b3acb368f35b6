import QtQuick
import Velmorix.UI.Composer

// The vendor icon of a model identifier, `size` points square and tinted with `tint`; an empty
// square when no artwork matches. Hidden from accessibility.
Item {
    id: root

    property string modelID
    property real size: 16
    property color tint: "transparent"

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    ArtworkItem {
        anchors.fill: parent
        artwork: ComposerLogic.artworkFor(root.modelID)
        tint: root.tint
    }
}
