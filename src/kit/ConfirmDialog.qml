import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// A modal question in the middle of the window, with a cancel and a confirm button. Only a
// click on the confirm button (or Space on it after Tab) confirms: Return, Enter and Escape
// cancel, so a key held or pressed out of habit never takes the risky choice. Either way the
// dialog closes; it then emits `confirmed` or `cancelled`. Texts are shown as plain text.
T.Popup {
    id: dialog

    property string title
    property string message
    property string confirmText
    property string cancelText: "Отмена"
    // The confirm button in the danger colour.
    property bool destructive: false
    property bool didConfirm: false

    signal confirmed
    signal cancelled

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 360
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 20
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape

    onAboutToShow: didConfirm = false
    onOpened: contentItem.forceActiveFocus()
    onClosed: {
        if (didConfirm)
            confirmed();
        else
            cancelled();
    }

    function confirm() {
        didConfirm = true;
        close();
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
        Accessible.name: dialog.title
        Accessible.description: dialog.message

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                dialog.close();
            }
        }

        Column {
            width: parent.width
            spacing: Theme.spacing.md

            Text {
                objectName: "dialogTitle"
                width: parent.width
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.headline
                color: Theme.palette.textHeading
            }

            Text {
                objectName: "dialogMessage"
                width: parent.width
                text: dialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
                lineHeight: 1.15
            }

            Row {
                anchors.right: parent.right
                spacing: Theme.spacing.sm
                topPadding: Theme.spacing.xs

                SecondaryButton {
                    objectName: "cancelButton"
                    text: dialog.cancelText
                    focusPolicy: Qt.TabFocus
                    onClicked: dialog.close()
                }

                DialogButton {
                    objectName: "confirmButton"
                    text: dialog.confirmText
                    destructive: dialog.destructive
                    focusPolicy: Qt.TabFocus
                    onClicked: dialog.confirm()
                }
            }
        }
    }
}
