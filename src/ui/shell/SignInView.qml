import QtQuick
import QtQuick as QQ
import QtQuick.Templates as T
import Velmorix.Design

// The sign-in screen: the product, one line on what the client adds, the button that starts the
// browser sign-in and, below, the server's address. It holds only whether the address field is
// open; the phase, the address and its validity come from outside, and its actions leave as
// signals. The server's failure texts and the typed address are shown as plain text.
Rectangle {
    id: root

    // "failed", "idle", "waitingForBrowser" or "finishing".
    property string phase: "idle"
    // The failure's text while failed.
    property string message
    property string serverAddress
    property bool isAddressValid: false
    // The host of the built-in server, shown as the field's placeholder and in the hint.
    property string defaultHost
    property bool showsServer: false

    readonly property bool isBusy: root.phase === "waitingForBrowser" || root.phase === "finishing"
    readonly property bool canSignIn: !root.isBusy && root.isAddressValid

    // The user typed into the address field.
    signal serverAddressEdited(string text)
    signal signIn()
    signal cancel()

    color: Theme.palette.windowBackground

    // The window's default action; not on a key's auto-repeat.
    Shortcut {
        sequences: ["Return", "Enter"]
        autoRepeat: false
        enabled: root.visible && root.canSignIn
        onActivated: root.signIn()
    }

    Column {
        id: column

        anchors.centerIn: parent
        width: Math.min(520, root.width - 64)
        spacing: 0

        BrandMark {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 54
            height: 36
            color: Theme.palette.textPrimary
            Accessible.ignored: true
        }

        Item {
            width: 1
            height: 24
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Velmorix"
            textFormat: Text.PlainText
            font.family: Theme.typeface.family
            font.pixelSize: 28
            font.weight: Font.Medium
            font.letterSpacing: -0.5
            color: Theme.palette.textPrimary
        }

        Text {
            width: parent.width
            topPadding: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Те же чаты, что в браузере, — и работа с папками на этом компьютере."
            textFormat: Text.PlainText
            font: Theme.typeface.bodyLarge
            color: Theme.palette.textSecondary
        }

        Item {
            width: 1
            height: 32
        }

        PrimaryButton {
            id: signInButton

            objectName: "signInButton"
            anchors.horizontalCenter: parent.horizontalCenter
            size: "large"
            enabled: root.canSignIn
            text: root.phase === "waitingForBrowser" ? "Ждём вход в браузере…"
                : root.phase === "finishing" ? "Завершаем вход…" : "Войти"
            implicitWidth: Math.max(220, implicitContentWidth + leftPadding + rightPadding)
            onClicked: root.signIn()

            contentItem: Item {
                // The label row, centred in the button.
                implicitWidth: children[0].implicitWidth
                implicitHeight: children[0].implicitHeight

                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    ThinkingOrb {
                        objectName: "signInOrb"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.isBusy
                        ink: "inverted"
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: signInButton.text
                        textFormat: Text.PlainText
                        font: signInButton.font
                        color: Theme.palette.onPrimary
                    }
                }
            }
        }

        Column {
            width: parent.width
            topPadding: 16
            spacing: 8

            T.AbstractButton {
                objectName: "cancelButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.phase === "waitingForBrowser"
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                text: "Отменить"
                Accessible.name: text
                onClicked: root.cancel()

                contentItem: Text {
                    text: "Отменить"
                    textFormat: Text.PlainText
                    font: Theme.typeface.body
                    color: Theme.palette.accent
                }
            }

            Text {
                objectName: "failureText"
                width: parent.width
                visible: root.phase === "failed"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.message
                textFormat: Text.PlainText
                font: Theme.typeface.body
                color: Theme.palette.dangerText
            }

            Text {
                objectName: "browserNote"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Вход откроется в окне браузера. Пароль приложение не видит."
                textFormat: Text.PlainText
                font: Theme.typeface.caption
                color: Theme.palette.textTertiary
            }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        spacing: 8

        GhostButton {
            id: addressButton

            objectName: "addressButton"
            anchors.horizontalCenter: parent.horizontalCenter
            pill: true
            height: 26
            leftPadding: 10
            rightPadding: 10
            Accessible.name: "Адрес сервера"
            Accessible.description: root.serverAddress
            onClicked: root.showsServer = !root.showsServer

            contentItem: Row {
                spacing: 5

                Text {
                    objectName: "addressLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 320)
                    text: root.serverAddress.length > 0 ? root.serverAddress : "Адрес сервера"
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideMiddle
                    font: Theme.typeface.caption
                    color: Theme.palette.textTertiary
                }

                Symbol {
                    objectName: "addressChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 8
                    weight: "semibold"
                    color: Theme.palette.textTertiary
                    rotation: root.showsServer ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: Theme.motion.standardDuration
                            easing: Theme.motion.standardEasing
                        }
                    }
                }
            }
        }

        Column {
            objectName: "serverBlock"
            width: 320
            spacing: 6
            visible: root.showsServer

            Rectangle {
                width: parent.width
                height: 36
                radius: 12
                color: Theme.palette.fill
                border.width: 1
                border.color: root.isAddressValid ? Theme.palette.border
                                                  : Qt.alpha(Theme.palette.danger, 0.7)

                QQ.TextInput {
                    id: addressField

                    objectName: "addressField"
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: TextInput.AlignVCenter
                    enabled: !root.isBusy
                    text: root.serverAddress
                    font: Theme.typeface.body
                    color: Theme.palette.textPrimary
                    selectByMouse: true
                    clip: true
                    Accessible.name: "Адрес сервера"
                    onTextEdited: root.serverAddressEdited(text)

                    Text {
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        visible: addressField.text.length === 0
                                 && addressField.preeditText.length === 0
                        text: root.defaultHost
                        textFormat: Text.PlainText
                        font: Theme.typeface.body
                        color: Theme.palette.textTertiary
                    }
                }
            }

            Text {
                objectName: "addressHint"
                width: parent.width
                visible: !root.isAddressValid
                wrapMode: Text.Wrap
                text: "Нужен адрес вида " + root.defaultHost + ". Без шифрования — только localhost."
                textFormat: Text.PlainText
                font: Theme.typeface.caption
                color: Theme.palette.dangerText
            }
        }
    }
}
