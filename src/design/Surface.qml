import QtQuick
import Velmorix.Design

// The shared treatment of panels, cards, fields and chips, back to front: shadow of the
// elevation, glass backing (raised and floating surfaces under the glass look), fill, content,
// and a one-point border inside the outline that takes no clicks.
Item {
    id: root

    property color fill: "transparent"
    property color stroke: "transparent"
    // "flat", "raised" or "floating".
    property string elevation: "flat"
    property real radius: 0
    // A capsule (or a circle when square): ends of half the shorter side.
    property bool pill: false
    readonly property real cornerRadius: pill ? Math.min(width, height) / 2
                                              : Math.min(radius, width / 2, height / 2)
    default property alias content: holder.data

    SurfaceShadow {
        id: shadow

        anchors.fill: parent
        elevation: root.elevation
        radius: root.cornerRadius
        dark: Appearance.dark
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.palette.glassBacking
        visible: shadow.backed && Appearance.glass
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.fill
    }

    Item {
        id: holder

        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: root.stroke
    }
}
