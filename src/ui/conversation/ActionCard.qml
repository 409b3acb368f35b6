import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.UI.Conversation

// One tool step as a flat card: the symbol of its kind, the title (two lines at most) and the
// detail (whole), its state badge and a chevron. A click asks to show the step in the activity
// panel.
T.AbstractButton {
    id: control

    // {kind, title, isCode, hasDetail, detail, state} as the row list gives it.
    property var step: ({})

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    leftPadding: Theme.spacing.md
    rightPadding: Theme.spacing.md
    topPadding: Theme.spacing.sm + 2
    bottomPadding: Theme.spacing.sm + 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: (control.step.title ?? "")
                     + (control.step.hasDetail ? ", " + control.step.detail : "")

    background: Surface {
        radius: Theme.radius.card
        stroke: Theme.palette.border
        // Clear at rest; the tint fades in under the pointer.
        fill: control.hovered ? Theme.palette.fill : "transparent"
        elevation: "flat"

        Behavior on fill {
            ColorAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }
    }

    contentItem: ActionCardLabel {
        step: control.step
    }

    T.ToolTip {
        id: tip

        parent: control
        visible: control.hovered
        delay: 700
        text: "Показать в «Ходе работы»"
        x: (control.width - width) / 2
        y: control.height + 4
        padding: 6
        contentItem: Text {
            text: tip.text
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.textPrimary
        }
        background: Rectangle {
            radius: 6
            color: Theme.palette.elevated
            border.width: 1
            border.color: Theme.palette.border
        }
    }
}
