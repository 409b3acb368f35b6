import QtQuick
import Velmorix.Design
import Velmorix.UI.Composer

// The content of the quick-input panel: one large text field, the text selected in another
// program (with a button to leave it out), chips for the handed-over files and the chosen folder,
// and the key hint. It owns no data: Return emits `submit` when something is typed, Escape
// `dismiss`; its host clears the text and closes the panel.
Item {
    id: root

    property string text
    property var selection: null
    // {id, name, isImage}
    property var attachments: []
    property ComposerController controller: null
    readonly property bool canSubmit: !ComposerLogic.isBlank(text)
    readonly property bool isFocused: edit.activeFocus
    readonly property bool showsSelection: selection !== null && selection !== undefined
                                           && String(selection).length > 0

    signal submit
    signal dismiss
    signal dropSelection

    implicitWidth: 640
    implicitHeight: column.implicitHeight

    Component.onCompleted: edit.forceActiveFocus()

    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: root.dismiss()
    }

    // The panel: the popover material, the card fill at 72 % over it, a hairline in the strong
    // border colour inside the rounded outline, and the floating shadow.
    Surface {
        anchors.fill: parent
        radius: Theme.radius.panel
        elevation: "floating"
        fill: MaterialTint.color("popover", "behindWindow", true, Appearance.dark,
                                 Appearance.translucentWindows)
        stroke: Theme.palette.borderStrong

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.panel
            color: Qt.rgba(Theme.palette.elevated.r, Theme.palette.elevated.g,
                           Theme.palette.elevated.b, Theme.palette.elevated.a * 0.72)
        }
    }

    Column {
        id: column

        width: parent.width

        Item {
            width: parent.width
            implicitHeight: field.height + 18 + 16

            Flickable {
                id: field

                x: 20
                y: 18
                width: parent.width - 40
                height: Math.min(Math.max(edit.contentHeight, metrics.height), 6 * metrics.height)
                contentWidth: width
                contentHeight: edit.contentHeight
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds

                FontMetrics {
                    id: metrics

                    font: edit.font
                }

                TextEdit {
                    id: edit

                    objectName: "quickTextEdit"
                    width: field.width
                    text: root.text
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Qt.font({ family: Theme.typeface.family, pixelSize: 18 })
                    color: Theme.palette.textPrimary
                    selectionColor: Theme.palette.accentTint
                    selectedTextColor: Theme.palette.textPrimary
                    selectByMouse: true
                    focus: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Сообщение"
                    onTextChanged: {
                        if (text !== root.text)
                            root.text = text;
                    }
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < field.contentY)
                            field.contentY = cursorRectangle.y;
                        else if (cursorRectangle.y + cursorRectangle.height
                                 > field.contentY + field.height)
                            field.contentY = cursorRectangle.y + cursorRectangle.height
                                             - field.height;
                    }

                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                            return;
                        if (event.modifiers & Qt.ShiftModifier)
                            return;
                        event.accepted = true;
                        if (event.modifiers & ~Qt.KeypadModifier || event.isAutoRepeat
                            || edit.inputMethodComposing)
                            return;
                        if (root.canSubmit)
                            root.submit();
                    }

                    Text {
                        width: parent.width
                        visible: edit.text.length === 0 && edit.preeditText.length === 0
                        text: "Спросите или поручите…"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: edit.font
                        color: Theme.palette.textTertiary
                    }
                }
            }
        }

        Item {
            objectName: "selectionRow"
            visible: root.showsSelection
            width: parent.width
            implicitHeight: selectionText.implicitHeight + 16

            Rectangle {
                x: 20
                width: 3
                height: selectionText.implicitHeight
                radius: 1.5
                color: Theme.palette.borderStrong
            }

            Text {
                id: selectionText

                objectName: "selectionText"
                x: 20 + 3 + 10
                width: parent.width - x - 10 - 20 - 20
                text: root.showsSelection ? String(root.selection) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }

            GhostButton {
                objectName: "dropSelectionButton"
                x: parent.width - 20 - width
                pill: true
                padding: 0
                implicitWidth: 20
                implicitHeight: 20
                focusPolicy: Qt.TabFocus
                Accessible.name: "Не прикладывать выделенный текст"
                onClicked: root.dropSelection()

                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 9
                        weight: "semibold"
                        color: Theme.palette.textSecondary
                    }
                }
            }
        }

        Item {
            width: parent.width
            implicitHeight: 30 + 12

            Row {
                id: bottom

                x: 12
                height: 30
                spacing: 2

                Repeater {
                    model: root.attachments

                    ChipLabel {
                        required property var modelData

                        objectName: "fileChip"
                        systemImage: modelData.isImage ? "photo" : "doc.text"
                        title: modelData.name
                        tint: Theme.palette.textSecondary
                    }
                }

                ChipLabel {
                    objectName: "folderChip"
                    visible: root.controller ? root.controller.hasActiveFolder : false
                    systemImage: "folder"
                    title: root.controller ? root.controller.activeFolderPath : ""
                    tint: Theme.palette.textSecondary
                    isActive: true
                }
            }

            Row {
                x: parent.width - 12 - width
                height: 30
                spacing: 5

                KeyCap {
                    anchors.verticalCenter: parent.verticalCenter
                    key: "⏎"
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "отправить"
                    textFormat: Text.PlainText
                    font: Theme.typeface.caption
                    color: Theme.palette.textTertiary
                }

                Item {
                    width: 8 - parent.spacing
                    height: 1
                }

                KeyCap {
                    anchors.verticalCenter: parent.verticalCenter
                    key: "esc"
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "закрыть"
                    textFormat: Text.PlainText
                    font: Theme.typeface.caption
                    color: Theme.palette.textTertiary
                }
            }
        }
    }
}
