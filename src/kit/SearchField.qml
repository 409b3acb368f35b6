import QtQuick
import QtQuick as QQ
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmorix.Design

// The filter field above lists and catalogues: a magnifying glass, the text, and a clear button
// while there is text. `text` is the caller's; Escape empties it and keeps the focus. A click
// anywhere in the field focuses it.
Surface {
    id: root

    property string text
    property string prompt
    readonly property bool isFocused: input.activeFocus

    implicitWidth: 240
    implicitHeight: 34
    radius: Theme.radius.control
    fill: Theme.palette.card
    elevation: "flat"
    stroke: isFocused ? Theme.palette.borderStrong : Theme.palette.border
    Accessible.role: Accessible.EditableText
    Accessible.name: prompt

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            input.forceActiveFocus(Qt.MouseFocusReason);
            mouse.accepted = false;
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.md
        anchors.rightMargin: Theme.spacing.md
        spacing: Theme.spacing.sm

        Symbol {
            name: "magnifyingglass"
            size: 13
            color: Theme.palette.textSecondary
            Accessible.ignored: true
        }

        QQ.TextInput {
            id: input

            objectName: "searchInput"
            Layout.fillWidth: true
            text: root.text
            font: Theme.typeface.body
            color: Theme.palette.textPrimary
            selectionColor: Theme.palette.accentTint
            selectedTextColor: Theme.palette.textPrimary
            selectByMouse: true
            clip: true
            Accessible.name: root.prompt
            onTextEdited: root.text = text
            Keys.onEscapePressed: root.text = ""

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

        T.AbstractButton {
            id: clearButton

            objectName: "clearButton"
            visible: root.text.length > 0
            focusPolicy: Qt.NoFocus
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            Accessible.name: "Очистить поиск"
            Accessible.role: Accessible.Button
            Accessible.onPressAction: {
                if (clearButton.enabled)
                    clearButton.clicked();
            }
            onClicked: root.text = ""

            contentItem: Symbol {
                name: "xmark.circle.fill"
                size: 12
                color: Theme.palette.textTertiary
            }
        }
    }
}
