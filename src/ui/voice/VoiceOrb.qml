import QtQuick
import Velmorix.Design
import Velmorix.UI.Voice

// The voice mode orb: a hairline ring, a halo that follows the loudness, and the thinking orb
// whose motion tells the phase. Decorative: hidden from assistive technology.
Item {
    id: root

    property VoiceModeController controller: null

    implicitWidth: 168
    implicitHeight: 168
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.palette.border
    }

    Rectangle {
        objectName: "voiceHalo"
        anchors.centerIn: parent
        width: root.controller ? root.controller.haloDiameter : 104
        height: width
        radius: width / 2
        color: root.controller && root.controller.isError ? Theme.palette.fill
                                                          : Theme.palette.fillStrong

        Behavior on width {
            NumberAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }
    }

    ThinkingOrb {
        objectName: "voiceThinkingOrb"
        anchors.centerIn: parent
        size: "block"
        ink: "automatic"
        speed: 1
        orbState: root.controller ? root.controller.orbState : "breathing"
        frozenAt: root.controller ? root.controller.orbFrozenAt : undefined
        opacity: root.controller ? root.controller.orbOpacity : 1
    }
}
