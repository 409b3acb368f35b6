import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// Toolbar, row and icon buttons: no chrome at rest, a tint when hovered, pressed or selected,
// in a rounded rectangle of `radius` or, with `pill`, a capsule (a circle when square). The
// caller builds the label (contentItem); no font, colour, padding or size is imposed.
T.AbstractButton {
    id: control

    property real radius: 0
    property bool pill: false
    property bool selected: false
    readonly property real cornerRadius: pill ? Math.min(width, height) / 2
                                              : Math.min(radius, width / 2, height / 2)

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45
    // Screen readers press it as a click does.
    Accessible.role: Accessible.Button
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    background: Item {
        // Selection wins over hover; both fade with the standard motion.
        Rectangle {
            anchors.fill: parent
            radius: control.cornerRadius
            visible: !control.down
            color: control.selected ? Theme.palette.selectedOverlay : Theme.palette.hoverOverlay
            opacity: control.selected || (control.enabled && control.hovered) ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.motion.standardDuration
                    easing: Theme.motion.standardEasing
                }
            }
        }

        // Pressed wins over everything and shows at once.
        Rectangle {
            anchors.fill: parent
            radius: control.cornerRadius
            visible: control.down
            color: Theme.palette.pressedOverlay
        }
    }
}
