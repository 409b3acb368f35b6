import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// How every sidebar row is drawn: a borderless full-width area whose rounded fill shows the
// selection, the press and the hover (in that order of precedence), at 0.45 opacity while
// disabled. The caller builds the label (contentItem) and the padding.
T.AbstractButton {
    id: control

    property bool isSelected: false
    readonly property bool isHovered: hovered
    readonly property color fillColor: isSelected || down ? Theme.palette.sidebarSelection
                                       : isHovered && enabled ? Theme.palette.sidebarHover
                                       : "transparent"

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.selected: isSelected
    // Screen readers press it as a click does.
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    background: Rectangle {
        radius: SidebarMetrics.cornerRadius
        color: control.fillColor

        // Hover and selection fade; the pressed fill shows at once.
        Behavior on color {
            enabled: !control.down

            ColorAnimation {
                duration: Theme.motion.standardDuration
                easing: Theme.motion.standardEasing
            }
        }
    }
}
