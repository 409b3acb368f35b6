import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.UI.Conversation

// Copies `textToCopy` as plain text and shows a checkmark for 1.4 seconds. `textAtPress`, when set,
// is asked for the text at the moment of the click, so a long text is never held by the button.
GhostButton {
    id: control

    property string textToCopy
    property var textAtPress: null
    // Shown beside the symbol; none when empty.
    property string label
    readonly property bool copied: settle.running

    radius: 7
    leftPadding: control.label.length > 0 ? 8 : 6
    rightPadding: control.label.length > 0 ? 8 : 6
    topPadding: 4
    bottomPadding: 4
    focusPolicy: Qt.NoFocus
    Accessible.name: control.copied ? "Скопировано" : "Скопировать"

    onClicked: {
        const provide = control.textAtPress
        clipboard.copy(typeof provide === "function" ? provide() : control.textToCopy)
        settle.restart()
    }

    PlainClipboard {
        id: clipboard
    }

    Timer {
        id: settle

        interval: 1400
    }

    contentItem: Row {
        spacing: 4

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: control.copied ? "checkmark" : "square.on.square"
            size: 12
            color: Theme.palette.textSecondary
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.label.length > 0
            text: control.copied ? "Скопировано" : control.label
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.textSecondary
        }
    }

    T.ToolTip {
        id: tip

        parent: control
        visible: control.hovered
        delay: 700
        text: "Скопировать"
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
