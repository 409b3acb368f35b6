import QtQuick
import Velmorix.Design

// The shared treatment of panels, cards, fields and chips, back to front: shadow of the
// elevation, glass backing (raised and floating surfaces under the glass look), fill, content,
// and a one-point border inside the outline that takes no clicks. The content always gets the
// whole frame; the outline is a rounded rectangle over the frame or, with `pill`, the capsule
// of the frame less `insetAmount`, which may leave nothing to draw.
Item {
    id: root

    property color fill: "transparent"
    property color stroke: "transparent"
    // "flat", "raised" or "floating".
    property string elevation: "flat"
    property real radius: 0
    // A capsule (or a circle when square): ends of half the shorter side.
    property bool pill: false
    // How far the capsule lies inside the frame on every side.
    property real insetAmount: 0
    readonly property real cornerRadius: shape.cornerRadius
    default property alias content: holder.data

    SurfaceShape {
        id: shape

        frameWidth: root.width
        frameHeight: root.height
        radius: root.radius
        pill: root.pill
        insetAmount: root.insetAmount
    }

    Item {
        id: body

        x: shape.rect.x
        y: shape.rect.y
        width: shape.rect.width
        height: shape.rect.height
        visible: !shape.empty

        SurfaceShadow {
            id: shadow

            anchors.fill: parent
            elevation: root.elevation
            radius: shape.cornerRadius
            dark: Appearance.dark
        }

        Rectangle {
            objectName: "glassBacking"
            anchors.fill: parent
            radius: shape.cornerRadius
            color: Theme.palette.glassBacking
            visible: shadow.backed && Appearance.glass
        }

        Rectangle {
            anchors.fill: parent
            radius: shape.cornerRadius
            color: root.fill
        }
    }

    Item {
        id: holder

        anchors.fill: parent
    }

    Rectangle {
        x: body.x
        y: body.y
        width: body.width
        height: body.height
        visible: body.visible
        radius: shape.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: root.stroke
    }
}
