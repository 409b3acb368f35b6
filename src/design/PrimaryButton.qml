import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The one main action of a page, sheet or card: an ink-filled rounded rectangle, "regular"
// (30 points high) or "large" (44 points high).
T.Button {
    id: control

    property string size: "regular"
    readonly property bool large: size === "large"

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: large ? 44 : 30
    leftPadding: large ? 24 : 14
    rightPadding: large ? 24 : 14
    topPadding: 0
    bottomPadding: 0
    font: large ? Qt.font({ family: Theme.typeface.family, pixelSize: 15, weight: Font.Medium })
                : Theme.typeface.bodyStrong
    opacity: enabled ? 1 : 0.35
    scale: down ? Theme.motion.pressedScale : 1
    // Screen readers press it as a click does.
    Accessible.role: Accessible.Button
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    Behavior on scale {
        NumberAnimation {
            duration: Theme.motion.quickDuration
            easing: Theme.motion.quickEasing
        }
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.palette.onPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: control.large ? 14 : Theme.radius.control
        color: Theme.palette.primaryFill
        opacity: control.enabled && control.hovered ? 0.86 : 1

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.standardDuration
                easing: Theme.motion.standardEasing
            }
        }
    }
}
