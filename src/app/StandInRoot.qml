import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit

// A plain root over the app model's three screens until the window shell replaces it: a loader
// while launching, the server field and the browser sign-in, and the signed-in screen with
// sign-out.
Item {
    id: root

    required property var appModel
    // "launching", "signIn" or "main".
    readonly property string screen: appModel ? String(appModel.screen) : "launching"
    readonly property bool waitingForBrowser: appModel
                                              && String(appModel.signInPhase) === "waitingForBrowser"

    BrandLoader {
        anchors.centerIn: parent
        visible: root.screen === "launching"
    }

    Column {
        anchors.centerIn: parent
        width: 320
        spacing: Theme.spacing.md
        visible: root.screen === "signIn"

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Вход в Velmorix"
            textFormat: Text.PlainText
            font: Theme.typeface.title
            color: Theme.palette.textPrimary
        }

        Kit.TextInput {
            width: parent.width
            prompt: "Адрес сервера"
            text: root.appModel ? root.appModel.serverInput : ""
            enabled: !root.waitingForBrowser
            onTextChanged: {
                if (root.appModel && root.appModel.serverInput !== text)
                    root.appModel.serverInput = text
            }
        }

        // The server's or the sign-in's own words: shown as they are, never as markup.
        Text {
            width: parent.width
            visible: root.appModel && String(root.appModel.signInPhase) === "failed"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.appModel ? String(root.appModel.signInMessage) : ""
            textFormat: Text.PlainText
            font: Theme.typeface.body
            color: Theme.palette.textSecondary
        }

        PrimaryButton {
            width: parent.width
            text: "Войти"
            visible: !root.waitingForBrowser
            enabled: root.appModel ? root.appModel.canSignIn : false
            onClicked: root.appModel.signIn()
        }

        SecondaryButton {
            width: parent.width
            text: "Отменить"
            visible: root.waitingForBrowser
            onClicked: root.appModel.cancelSignIn()
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.md
        visible: root.screen === "main"

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Velmorix"
            textFormat: Text.PlainText
            font: Theme.typeface.title
            color: Theme.palette.textPrimary
        }

        SecondaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Выйти"
            onClicked: root.appModel.signOut()
        }
    }
}
