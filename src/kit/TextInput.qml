import QtQuick
import QtQuick as QQ
import Velmorix.Design

// A one-line text field on the field surface, 34 points high; `isSecure` masks the text. The
// text is the caller's (`text`); the outline turns to the brand colour while focused.
Surface {
    id: root

    property string text
    property string prompt
    property bool isSecure: false
    readonly property bool isFocused: input.activeFocus

    implicitWidth: 240
    implicitHeight: 34
    radius: Theme.radius.control
    fill: Theme.palette.card
    elevation: "flat"
    stroke: isFocused ? Theme.palette.brand : Theme.palette.borderStrong
    Accessible.role: Accessible.EditableText
    Accessible.name: prompt
    Accessible.passwordEdit: isSecure

    QQ.TextInput {
        id: input

        objectName: "textInput"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.md
        anchors.rightMargin: Theme.spacing.md
        verticalAlignment: QQ.TextInput.AlignVCenter
        text: root.text
        echoMode: root.isSecure ? QQ.TextInput.Password : QQ.TextInput.Normal
        font: Theme.typeface.body
        color: Theme.palette.textPrimary
        selectionColor: Theme.palette.accentTint
        selectedTextColor: Theme.palette.textPrimary
        selectByMouse: true
        clip: true
        Accessible.name: root.prompt
        onTextEdited: root.text = text

        Text {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0 && input.preeditText.length === 0
            text: root.prompt
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.typeface.body
            color: Theme.palette.textTertiary
        }
    }
}
