import QtQuick
import Velmorix.Design

// Lets the top edge of scrolling content fade out: the content is masked by a gradient from
// clear at the top to opaque at `fadeHeight` points, opaque below. With no fade the content is
// drawn as it is; otherwise it is drawn through a layer (it still takes input as usual).
Item {
    id: root

    property real fadeHeight: 0
    readonly property bool fading: fadeHeight > 0 && width > 0 && height > 0
    default property alias content: holder.data

    Item {
        id: holder

        anchors.fill: parent
    }

    ShaderEffectSource {
        id: picture

        anchors.fill: parent
        visible: false
        sourceItem: root.fading ? holder : null
        hideSource: root.fading
        textureMirroring: ShaderEffectSource.NoMirroring
    }

    TopFadeMask {
        anchors.fill: parent
        visible: root.fading
        source: picture
        fadeHeight: root.fadeHeight
    }
}
