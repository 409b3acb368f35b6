pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The box at the bottom of a chat: the strip band (folder and screen chip) over the card with the
// attachments, the text field, the error lines and the button row. It only collects input and
// emits its actions; its owner sends, uploads and clears the draft. Return and Enter send when
// sending is possible (never while an input method composes, never on a key's auto-repeat),
// Shift+Return adds a line, Ctrl+Return sends while the send button is enabled. The window binds
// Ctrl+. and Ctrl+Shift+O itself; this view binds neither.
Item {
    id: root

    property string text
    property ComposerController controller: null
    // {id, name, isImage}, in the order shown.
    property var attachments: []
    property bool isRunning: false
    property bool isAwaitingAnswer: false
    // Handed the model list's offer instead of opening it (see ModelButton).
    property var modelPickerInterceptor: null

    // Filled in by screen control and voice: the strip's screen chip, the voice buttons, and the
    // dictation strip with its error line, which replace the text field while dictating.
    property Component screenChip: null
    property Component voiceButtons: null
    property Component dictationStrip: null
    property bool isDictating: false
    property string dictationError: ""

    readonly property bool hasContent: ComposerLogic.hasContent(text, attachments.length)
    readonly property bool showsStop: ComposerLogic.showsStop(text, attachments.length, isRunning,
                                                              isAwaitingAnswer)
    readonly property bool isDropTargeted: dropArea.containsDrag
    readonly property bool isFocused: edit.activeFocus
    readonly property bool showsSend: !isDictating && !showsStop
    readonly property bool canSend: showsSend && hasContent

    signal send
    signal stop
    signal attach
    signal removeAttachment(var attachment)
    signal chooseFolder
    signal dropFiles(var urls)

    implicitWidth: 640
    implicitHeight: (strip.visible ? strip.height - 14 : 0) + card.implicitHeight

    Component.onCompleted: edit.forceActiveFocus()
    onIsDictatingChanged: {
        if (!isDictating)
            edit.forceActiveFocus();
    }

    // Return in the text field.
    function submit() {
        if (ComposerLogic.submits(text, attachments.length, isRunning, isAwaitingAnswer))
            root.send();
    }

    // A closing menu, list or question leaves the keyboard to the window itself: the text field
    // takes it back.
    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            if (root.visible && !root.isDictating
                && (item === null || item === root.Window.contentItem))
                edit.forceActiveFocus();
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: root.canSend
        onActivated: root.send()
    }

    Item {
        id: strip

        objectName: "stripBand"
        x: 14
        width: parent.width - 28
        height: 38 + 14
        visible: root.controller ? root.controller.showsStrip : false

        // Rounded on top, reaching 14 points under the card's top edge.
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Theme.palette.composerStrip
        }

        Row {
            x: 8
            height: 38
            spacing: 4

            FolderControl {
                objectName: "folderControl"
                anchors.verticalCenter: parent.verticalCenter
                controller: root.controller
                onChooseFolder: root.chooseFolder()
            }

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.screenChip
            }
        }
    }

    Surface {
        id: card

        objectName: "composerCard"
        y: strip.visible ? strip.height - 14 : 0
        width: parent.width
        height: implicitHeight
        implicitHeight: column.implicitHeight + 20
        radius: Theme.radius.composer
        fill: Theme.palette.elevated
        elevation: Appearance.glass ? "flat" : "raised"
        stroke: root.isDropTargeted ? Theme.palette.brand
                : Appearance.glass ? "transparent" : Theme.palette.composerStroke

        Behavior on stroke {
            ColorAnimation {
                duration: Theme.motion.standardDuration
                easing: Theme.motion.standardEasing
            }
        }

        Column {
            id: column

            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            Flickable {
                id: chips

                objectName: "attachmentRow"
                visible: root.attachments.length > 0
                x: 4
                width: parent.width - 8
                height: 32
                contentWidth: chipRow.implicitWidth
                contentHeight: height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.HorizontalFlick

                Row {
                    id: chipRow

                    spacing: 6

                    Repeater {
                        model: root.attachments

                        AttachmentChip {
                            required property var modelData

                            attachment: modelData
                            onRemove: root.removeAttachment(modelData)
                        }
                    }
                }
            }

            Item {
                objectName: "inputSlot"
                width: parent.width
                implicitHeight: root.isDictating ? dictation.implicitHeight : field.height
                height: implicitHeight

                Loader {
                    id: dictation

                    width: parent.width
                    active: root.isDictating
                    sourceComponent: root.dictationStrip
                }

                Flickable {
                    id: field

                    objectName: "textField"
                    visible: !root.isDictating
                    x: 10
                    y: 6
                    width: parent.width - 20
                    // Two lines at least, ten at most, then the text scrolls.
                    height: Math.min(Math.max(edit.contentHeight, 2 * metrics.height),
                                     10 * metrics.height)
                    contentWidth: width
                    contentHeight: edit.contentHeight
                    clip: true
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds

                    FontMetrics {
                        id: metrics

                        font: Theme.typeface.bodyLarge
                    }

                    TextEdit {
                        id: edit

                        objectName: "textEdit"
                        width: field.width
                        text: root.text
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font: Theme.typeface.bodyLarge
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
                            // Shift+Return is the text field's own new line.
                            if (event.modifiers & Qt.ShiftModifier)
                                return;
                            event.accepted = true;
                            // Ctrl+Return belongs to the send shortcut; a held key's repeats and
                            // an input method's commit never send.
                            if (event.modifiers & ~Qt.KeypadModifier || event.isAutoRepeat
                                || edit.inputMethodComposing)
                                return;
                            root.submit();
                        }

                        Text {
                            objectName: "placeholder"
                            width: parent.width
                            visible: edit.text.length === 0 && edit.preeditText.length === 0
                            text: "Спросите или поручите…"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.typeface.bodyLarge
                            color: Theme.palette.textTertiary
                        }
                    }
                }
            }

            Text {
                objectName: "maskingFailure"
                visible: root.controller ? root.controller.hasMaskingFailure : false
                x: 10
                width: parent.width - 20
                text: root.controller ? root.controller.maskingFailure : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.caption
                color: Theme.palette.dangerText
            }

            Text {
                objectName: "dictationError"
                visible: root.dictationError.length > 0
                x: 10
                width: parent.width - 20
                text: root.dictationError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.caption
                color: Theme.palette.dangerText
                Accessible.role: Accessible.StaticText
                Accessible.name: "Диктовка: " + root.dictationError
            }

            Item {
                objectName: "buttonRow"
                width: parent.width
                height: 30

                Row {
                    id: leading

                    height: parent.height
                    spacing: 2

                    GhostButton {
                        objectName: "attachButton"
                        pill: true
                        padding: 0
                        implicitWidth: 30
                        implicitHeight: 30
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Приложить файл"
                        Accessible.description: "Приложить файл (Ctrl+Shift+O)"
                        onClicked: root.attach()

                        contentItem: Item {
                            Symbol {
                                anchors.centerIn: parent
                                name: "plus"
                                size: 15
                                color: Theme.palette.textPrimary
                            }
                        }

                        Kit.HelpTip {
                            text: "Приложить файл (Ctrl+Shift+O)"
                        }
                    }

                    ModeMenu {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.controller ? root.controller.showsModeMenu : false
                        controller: root.controller
                    }
                }

                Row {
                    id: trailing

                    anchors.right: parent.right
                    height: parent.height
                    spacing: 2

                    ModelButton {
                        objectName: "modelButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.controller ? root.controller.hasModel : false
                        controller: root.controller
                        interceptor: root.modelPickerInterceptor
                    }

                    MaskingControl {
                        objectName: "maskingControl"
                        anchors.verticalCenter: parent.verticalCenter
                        controller: root.controller
                    }

                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: root.voiceButtons
                    }

                    PressableButton {
                        objectName: "stopButton"
                        visible: !root.isDictating && root.showsStop
                        implicitWidth: 30
                        implicitHeight: 30
                        padding: 0
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Остановить"
                        Accessible.description: "Остановить (Ctrl+.)"
                        onClicked: root.stop()

                        contentItem: Rectangle {
                            radius: width / 2
                            color: Theme.palette.primaryFill

                            Symbol {
                                anchors.centerIn: parent
                                name: "stop.fill"
                                size: 10
                                color: Theme.palette.onPrimary
                            }
                        }

                        Kit.HelpTip {
                            text: "Остановить (Ctrl+.)"
                        }
                    }

                    PressableButton {
                        objectName: "sendButton"
                        visible: root.showsSend
                        enabled: root.hasContent
                        implicitWidth: 30
                        implicitHeight: 30
                        padding: 0
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Отправить"
                        Accessible.description: "Отправить (⏎)"
                        onClicked: root.send()

                        contentItem: Rectangle {
                            radius: width / 2
                            color: root.hasContent ? Theme.palette.primaryFill
                                                   : Theme.palette.fillStrong

                            Behavior on color {
                                ColorAnimation {
                                    duration: Theme.motion.standardDuration
                                    easing: Theme.motion.standardEasing
                                }
                            }

                            Symbol {
                                anchors.centerIn: parent
                                name: "arrow.up"
                                size: 13
                                weight: "semibold"
                                color: root.hasContent ? Theme.palette.onPrimary
                                                       : Theme.palette.textTertiary
                            }
                        }

                        Kit.HelpTip {
                            text: "Отправить (⏎)"
                        }
                    }
                }
            }
        }

        // The hint over the whole card while files are dragged over it; it takes no input.
        Rectangle {
            objectName: "dropOverlay"
            anchors.fill: parent
            radius: Theme.radius.composer
            color: Theme.palette.accentTint
            opacity: root.isDropTargeted ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.motion.standardDuration
                    easing: Theme.motion.standardEasing
                }
            }

            Text {
                anchors.centerIn: parent
                text: "Отпустите, чтобы приложить"
                textFormat: Text.PlainText
                font: Theme.typeface.bodyStrong
                color: Theme.palette.accent
            }
        }

        DropArea {
            id: dropArea

            objectName: "dropArea"
            anchors.fill: parent
            keys: ["text/uri-list"]
            onEntered: (drag) => {
                if (!drag.hasUrls)
                    drag.accepted = false;
            }
            onDropped: (drop) => {
                const files = ComposerLogic.droppedFiles(drop.urls);
                if (files.length === 0) {
                    drop.accepted = false;
                    return;
                }
                drop.accept(Qt.CopyAction);
                root.dropFiles(files);
            }
        }
    }
}
