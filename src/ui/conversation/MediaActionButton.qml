import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// A small icon button of the row under a media item: the symbol `systemImage`, `title` as its
// tooltip and accessible name; it acts through `clicked`. With `confirms`, a check mark stands in
// for the symbol for 1.4 seconds after a click.
GhostButton {
    id: control

    property string systemImage
    property string title
    property bool confirms: false
    readonly property bool isConfirmed: confirmation.running

    radius: 7
    padding: 0
    implicitWidth: 28
    implicitHeight: 26
    focusPolicy: Qt.NoFocus
    Accessible.name: title

    onClicked: {
        if (confirms)
            confirmation.restart()
    }

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: control.isConfirmed ? "checkmark" : control.systemImage
            size: 12
            color: Theme.palette.textSecondary
        }
    }

    Timer {
        id: confirmation

        interval: 1400
    }

    HelpTip {
        parent: control
        active: control.hovered
        text: control.title
    }
}
