import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// Press feedback alone, for buttons whose content draws its own look: the label shrinks to
// 0.97 about its centre and dims to 0.8 while pressed.
T.AbstractButton {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    scale: down ? Theme.motion.pressedScale : 1
    opacity: down ? 0.8 : 1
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

    Behavior on opacity {
        NumberAnimation {
            duration: Theme.motion.quickDuration
            easing: Theme.motion.quickEasing
        }
    }
}
