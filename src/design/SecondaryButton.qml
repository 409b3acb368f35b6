import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// Neighbouring and lesser actions: a transparent rounded rectangle with a strong outline,
// 30 points high. The pressed fill shows at once; only hover animates.
T.Button {
    id: control

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 30
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    font: Theme.typeface.bodyStrong
    opacity: enabled ? 1 : 0.45
    // Screen readers press it as a click does.
    Accessible.role: Accessible.Button
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.palette.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.control
            color: Theme.palette.hoverOverlay
            visible: !control.down
            opacity: control.enabled && control.hovered ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.motion.standardDuration
                    easing: Theme.motion.standardEasing
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.control
            color: Theme.palette.pressedOverlay
            visible: control.down
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.control
            color: "transparent"
            border.width: 1
            border.color: Theme.palette.borderStrong
        }
    }
}
