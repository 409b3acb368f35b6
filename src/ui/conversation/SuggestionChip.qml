import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// A prompt suggestion as a pill: its symbol and title, its detail as the tooltip.
GhostButton {
    id: control

    // {systemImage, title, detail, prompt}.
    property var suggestion: ({})

    pill: true
    leftPadding: Theme.spacing.md + 2
    rightPadding: Theme.spacing.md + 2
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 34
    focusPolicy: Qt.NoFocus
    Accessible.name: control.suggestion.title ?? ""
    Accessible.description: control.suggestion.detail ?? ""

    contentItem: Row {
        spacing: 6

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: control.suggestion.systemImage ?? ""
            size: 12
            color: Theme.palette.textSecondary
        }

        Text {
            objectName: "suggestionTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: control.suggestion.title ?? ""
            textFormat: Text.PlainText
            font: Theme.typeface.body
            color: Theme.palette.textPrimary
        }
    }

    // The outline, inside the pill.
    Surface {
        anchors.fill: parent
        pill: true
        stroke: Theme.palette.border
        z: -1
    }

    T.ToolTip {
        id: tip

        parent: control
        visible: control.hovered && tip.text.length > 0
        delay: 700
        text: control.suggestion.detail ?? ""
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
