import QtQuick
import Velmorix.Design

// The activity indicator: a sphere of grey dots whose motion tells the kind of work. A live orb
// redraws on every frame while shown; `frozenAt` (seconds) shows one still frame, and reduced
// motion the frame of 0.6. Decorative: hidden from assistive technologies.
Item {
    id: root

    // "working", "searching", "solving", "composing" or "breathing".
    property string orbState: "working"
    // "inline" (20 points) or "block" (64 points).
    property string size: "inline"
    property real speed: 1
    // "automatic", or "inverted" on a surface of the other polarity.
    property string ink: "automatic"
    property var frozenAt: undefined
    readonly property alias animating: canvas.animating

    implicitWidth: canvas.implicitWidth
    implicitHeight: canvas.implicitHeight
    Accessible.ignored: true

    OrbCanvas {
        id: canvas

        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        opacity: Appearance.dark ? 0.82 : 0.72
        orbState: root.orbState
        size: root.size
        speed: root.speed
        ink: root.ink
        frozenAt: root.frozenAt
        dark: Appearance.dark
        reduceMotion: Appearance.reduceMotion
    }
}
