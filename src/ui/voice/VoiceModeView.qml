import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Voice

// The spoken conversation: a title, the orb, a one-line status, an optional field for typing a
// request instead of speaking, and three round buttons (type, microphone, close). Everything the
// user does goes to the conversation or to `close`.
Rectangle {
    id: root

    // The conversation shown (a voice mode model).
    property alias model: faceController.model
    property alias frozenTime: faceController.frozenTime
    property bool isTyping: false
    property string draft: ""
    readonly property VoiceModeController controller: faceController

    signal close

    function send() {
        if (!faceController.canSend(draft))
            return;
        const request = draft;
        draft = "";
        isTyping = false;
        faceController.send(request);
    }

    function handleEscape() {
        if (isTyping)
            isTyping = false;
        else
            root.close();
    }

    implicitWidth: 460
    implicitHeight: 520
    color: Theme.palette.panel
    focus: true
    Keys.onEscapePressed: handleEscape()

    VoiceModeController {
        id: faceController
    }

    Column {
        id: column

        x: 24
        width: parent.width - 48
        height: parent.height

        Text {
            objectName: "voiceTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 24
            text: "Голосовой режим"
            textFormat: Text.PlainText
            font.family: Theme.typeface.family
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.palette.textSecondary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            width: 1
            height: Math.max(16, (column.height - fixed.height) / 2)
        }

        VoiceOrb {
            objectName: "voiceOrb"
            anchors.horizontalCenter: parent.horizontalCenter
            controller: faceController
        }

        Text {
            objectName: "voiceStatus"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(340, implicitWidth)
            topPadding: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: faceController.statusText
            textFormat: Text.PlainText
            font.family: Theme.typeface.family
            font.pixelSize: faceController.isError ? 15 : 17
            font.weight: faceController.isError ? Font.Normal : Font.DemiBold
            color: faceController.isError ? Theme.palette.dangerText : Theme.palette.textHeading
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: 1
            height: Math.max(16, (column.height - fixed.height) / 2)
        }

        Surface {
            id: typingRow

            objectName: "voiceTypingRow"
            width: parent.width
            height: root.isTyping ? 44 : 0
            visible: opacity > 0
            opacity: root.isTyping ? 1 : 0
            pill: true
            fill: Theme.palette.card
            stroke: Theme.palette.border
            elevation: "flat"

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.motion.quickDuration
                    easing: Theme.motion.quickEasing
                }
            }

            onVisibleChanged: {
                if (visible && root.isTyping)
                    field.forceActiveFocus();
            }

            TextInput {
                id: field

                objectName: "voiceField"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: sendButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.draft
                onTextEdited: root.draft = text
                font.family: Theme.typeface.family
                font.pixelSize: 15
                color: Theme.palette.textPrimary
                clip: true
                Accessible.name: "Запрос текстом"
                Keys.onReturnPressed: root.send()
                Keys.onEnterPressed: root.send()

                Text {
                    anchors.fill: parent
                    visible: field.text.length === 0
                    text: "Напишите запрос и нажмите Enter"
                    textFormat: Text.PlainText
                    font: field.font
                    color: Theme.palette.textTertiary
                    elide: Text.ElideRight
                }
            }

            PressableButton {
                id: sendButton

                objectName: "voiceSend"
                readonly property bool canSend: faceController.canSend(root.draft)

                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                padding: 0
                enabled: canSend
                Accessible.name: "Отправить"
                onClicked: root.send()

                contentItem: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: sendButton.canSend ? Theme.palette.primaryFill
                                                  : Theme.palette.fillStrong
                    }

                    Symbol {
                        anchors.centerIn: parent
                        name: "return"
                        size: 12
                        weight: "semibold"
                        color: sendButton.canSend ? Theme.palette.onPrimary
                                                  : Theme.palette.textTertiary
                    }
                }

                Kit.HelpTip {
                    text: "Отправить"
                }
            }
        }

        Row {
            id: controls

            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 16
            bottomPadding: 24
            spacing: 16

            RoundControl {
                objectName: "voiceTypingControl"
                systemImage: "keyboard"
                title: root.isTyping ? "Скрыть поле ввода" : "Написать текстом"
                isActive: root.isTyping
                onClicked: root.isTyping = !root.isTyping
            }

            RoundControl {
                objectName: "voiceMicrophoneControl"
                systemImage: faceController.isMicrophoneEnabled ? "mic" : "mic.slash"
                title: faceController.isMicrophoneEnabled ? "Выключить микрофон" : "Включить микрофон"
                isMuted: !faceController.isMicrophoneEnabled
                onClicked: faceController.toggleMicrophone()
            }

            RoundControl {
                objectName: "voiceCloseControl"
                systemImage: "xmark"
                title: "Закрыть голосовой режим"
                onClicked: root.close()
            }
        }
    }

    // The height taken by everything but the two spacers, which share the rest.
    Item {
        id: fixed

        visible: false
        height: 24 + 18 + 168 + 24 + 24 + typingRow.height + controls.height
    }
}
