import QtQuick
import Velmorix.Design

// The mark of a running chat: a dot whose opacity swings between full and 0.35, still at full
// opacity under reduced motion.
Item {
    id: root

    readonly property bool pulsing: pulse.running

    implicitWidth: 14
    implicitHeight: 14

    Rectangle {
        id: dot

        objectName: "pulse"
        anchors.centerIn: parent
        width: 7
        height: 7
        radius: 3.5
        color: Theme.palette.sidebarTextSecondary
        opacity: 1
    }

    SequentialAnimation {
        id: pulse

        running: !Appearance.reduceMotion && root.visible
        loops: Animation.Infinite
        onRunningChanged: {
            if (!running)
                dot.opacity = 1;
        }

        NumberAnimation {
            target: dot
            property: "opacity"
            from: 1
            to: 0.35
            duration: 800
            easing.type: Easing.InOutQuad
        }

        NumberAnimation {
            target: dot
            property: "opacity"
            from: 0.35
            to: 1
            duration: 800
            easing.type: Easing.InOutQuad
        }
    }
}
