pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Shell

// The rail, the main window's first column: "Чаты", one button per section, and at the bottom
// the settings button and the account's avatar with its menu. It shows the selection and keeps
// none: choosing leaves as a signal.
Item {
    id: root

    // {id, title, systemImage} per section, in order.
    property var sections: []
    // "chat", "agent", "device", "section" or "" for none.
    property string selectionKind
    property string selectionID
    property bool hasAccount: false
    property string accountName
    property string accountOrganization

    // "chats", a section's id, or "" when no button stands for the selection.
    readonly property string selectedItem: ShellRules.railItem(
        root.selectionKind, root.selectionID,
        root.sections.map(section => section.id))

    signal home()
    signal selectSection(string id)
    signal openSettings()
    signal signOut()

    implicitWidth: 56

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.spacing.xs
        spacing: Theme.spacing.xs + 2

        RailButton {
            objectName: "rail:chats"
            systemImage: "bubble.left.and.bubble.right"
            title: "Чаты"
            isSelected: root.selectedItem === "chats"
            onClicked: root.home()
        }

        Repeater {
            model: root.sections

            RailButton {
                required property var modelData

                objectName: "rail:" + modelData.id
                systemImage: modelData.systemImage
                title: modelData.title
                isSelected: root.selectedItem === modelData.id
                onClicked: root.selectSection(modelData.id)
            }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing.md
        spacing: Theme.spacing.xs + 2

        GhostButton {
            objectName: "settingsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            radius: 10
            Accessible.name: "Настройки"
            onClicked: root.openSettings()

            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    name: "gearshape"
                    size: 15
                    color: Theme.palette.textSecondary
                }
            }

            Kit.HelpTip {
                text: "Настройки (Ctrl+,)"
            }
        }

        AccountMenu {
            objectName: "accountMenu"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.hasAccount
            name: root.accountName
            organization: root.accountOrganization
            onOpenSettings: root.openSettings()
            onSignOut: root.signOut()
        }
    }
}
