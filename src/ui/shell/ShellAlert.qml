import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The one alert of the main window: "Velmorix", the app model's message as plain text, and
// "Понятно". Only the model opens it (`message` not empty); closing it by any means reports
// `dismissed`.
T.Popup {
    id: alert

    property string message
    property bool isPresented: false

    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 360
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 20
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    visible: alert.isPresented
    onClosed: {
        if (alert.isPresented)
            alert.dismissed();
    }

    T.Overlay.modal: Rectangle {
        color: Theme.palette.shadowStrong
    }

    background: Surface {
        radius: Theme.radius.panel
        fill: Theme.palette.elevated
        stroke: Theme.palette.border
        elevation: "floating"
    }

    contentItem: FocusScope {
        focus: true
        implicitHeight: childrenRect.height
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "Velmorix"
        Accessible.description: alert.message

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                alert.close();
            }
        }

        Column {
            width: parent.width
            spacing: Theme.spacing.md

            Text {
                width: parent.width
                text: "Velmorix"
                textFormat: Text.PlainText
                font: Theme.typeface.headline
                color: Theme.palette.textHeading
            }

            Text {
                objectName: "alertMessage"
                width: parent.width
                text: alert.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }

            PrimaryButton {
                objectName: "alertButton"
                anchors.right: parent.right
                text: "Понятно"
                onClicked: alert.close()
            }
        }
    }
}
