import QtQuick
import Velmorix.Design

// The loading figure of pages and conversations: a ring and three bobbing bars, "large"
// (120 x 60 points) or "small" (50 x 25). All live loaders move in step; `frozenAt` (seconds)
// shows one still frame, as does reduced motion.
Item {
    id: root

    property string size: "large"
    property var frozenAt: undefined
    readonly property alias animating: canvas.animating

    implicitWidth: canvas.implicitWidth
    implicitHeight: canvas.implicitHeight
    Accessible.role: Accessible.Animation
    Accessible.name: "Загрузка"

    BrandLoaderCanvas {
        id: canvas

        anchors.fill: parent
        size: root.size
        frozenAt: root.frozenAt
        color: Theme.palette.textPrimary
        reduceMotion: Appearance.reduceMotion
    }
}
