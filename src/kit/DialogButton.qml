import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The confirming button of a dialog: filled with the ink colour, or with the danger colour when
// `destructive`; 30 points high.
T.Button {
    id: control

    property bool destructive: false

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 30
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    font: Theme.typeface.bodyStrong
    // Screen readers press it as a click does.
    Accessible.role: Accessible.Button
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.palette.onPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: Theme.radius.control
        color: control.destructive ? Theme.palette.danger : Theme.palette.primaryFill
        opacity: control.down ? 0.75 : control.hovered ? 0.88 : 1
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.palette.brand
    }
}
