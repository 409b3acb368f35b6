pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit

// Puts `text` (the button's own text, never shown) on the clipboard and shows for a moment that
// it did: a check mark, and "Скопировано" in place of `label` when there is one. Each press keeps
// the confirmation for `confirmationDuration` milliseconds from that press. `textAtPress`, a
// function, is asked for the text at the click instead, so a long text need not be kept by the
// button.
GhostButton {
    id: control

    property var label: null
    property var textAtPress: null
    property bool copied: false
    property int confirmationDuration: 1400
    readonly property bool hasLabel: label !== null && label !== undefined

    radius: 7
    padding: 0
    leftPadding: hasLabel ? 8 : 0
    rightPadding: hasLabel ? 8 : 0
    implicitWidth: Math.max(28, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(26, implicitContentHeight)
    focusPolicy: Qt.TabFocus
    Accessible.name: copied ? "Скопировано" : "Скопировать"
    onClicked: {
        const provide = textAtPress;
        Clipboard.copy(typeof provide === "function" ? provide() : text);
        copied = true;
        resetTimer.createObject(control);
    }

    Component {
        id: resetTimer

        Timer {
            interval: control.confirmationDuration
            running: true
            onTriggered: {
                control.copied = false;
                destroy();
            }
        }
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 5

            Symbol {
                objectName: "copySymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: control.copied ? "checkmark" : "square.on.square"
                size: 12
                color: Theme.palette.textSecondary
            }

            Text {
                objectName: "copyLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: control.hasLabel
                text: control.copied ? "Скопировано" : String(control.label)
                textFormat: Text.PlainText
                font: Theme.typeface.caption
                color: Theme.palette.textSecondary
            }
        }
    }

    HelpTip {
        text: "Скопировать"
    }
}
