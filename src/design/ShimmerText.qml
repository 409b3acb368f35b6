import QtQuick
import Velmorix.Design

// A one-line status text whose glyphs show a highlight sweeping from the leading to the
// trailing edge every 2.4 seconds; still under reduced motion.
Item {
    id: root

    property string text
    property font font: Theme.typeface.body
    readonly property bool animating: sweep.running

    implicitWidth: canvas.implicitWidth
    implicitHeight: canvas.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    ShimmerCanvas {
        id: canvas

        anchors.fill: parent
        text: root.text
        font: root.font
        dark: Appearance.dark
        position: Appearance.reduceMotion ? 0.5 : 1.8
    }

    NumberAnimation {
        id: sweep

        target: canvas
        property: "position"
        from: 1.8
        to: -0.4
        duration: 2400
        loops: Animation.Infinite
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        running: root.visible && !Appearance.reduceMotion
    }
}
