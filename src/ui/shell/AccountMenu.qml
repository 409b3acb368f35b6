pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Shell

// The account's avatar (its initials in a circle) and its menu: the name and organisation as
// information, "Настройки…" and "Выйти…". Signing out happens only after the confirmation, and
// only by a click on its confirm button.
Item {
    id: root

    property string name
    property string organization

    signal openSettings()
    signal signOut()

    // The menu and the confirmation, made the first time they are asked for: the rail is on
    // screen from the first frame, they seldom are.
    property Kit.Popover menu: null
    property Kit.ConfirmDialog signOutDialog: null

    function openMenu() {
        if (root.menu === null)
            root.menu = menuComponent.createObject(root);
        root.menu.open();
    }

    function askToSignOut() {
        if (root.signOutDialog === null)
            root.signOutDialog = signOutComponent.createObject(root);
        root.signOutDialog.open();
    }

    implicitWidth: 30
    implicitHeight: 30

    T.AbstractButton {
        id: avatar

        objectName: "avatar"
        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: "Учётная запись: " + root.name
        onClicked: root.openMenu()

        background: Rectangle {
            radius: width / 2
            color: avatar.hovered ? Theme.palette.borderStrong : Theme.palette.sidebarSelection
        }

        contentItem: Text {
            objectName: "initials"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: ShellRules.initials(root.name)
            textFormat: Text.PlainText
            font.family: Theme.typeface.family
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.palette.textPrimary
        }

        Kit.HelpTip {
            text: ShellRules.accountHelp(root.name, root.organization)
        }
    }

    Component {
        id: menuComponent

        Kit.Popover {
            id: popover

            objectName: "accountPopover"
            parent: avatar
            padding: 5

            contentItem: Column {
                spacing: 2

                Column {
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 4
                    bottomPadding: 4

                    Text {
                        objectName: "accountName"
                        text: root.name
                        textFormat: Text.PlainText
                        font: Theme.typeface.bodyStrong
                        color: Theme.palette.textPrimary
                    }

                    Text {
                        objectName: "accountOrganization"
                        visible: root.organization.length > 0
                        text: root.organization
                        textFormat: Text.PlainText
                        font: Theme.typeface.caption
                        color: Theme.palette.textSecondary
                    }
                }

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.palette.border
                }

                Kit.MenuList {
                    objectName: "accountEntries"
                    focus: true
                    entries: [{ text: "Настройки…" }, { isDivider: true }, { text: "Выйти…" }]
                    onChosen: index => {
                        popover.close();
                        if (index === 0)
                            root.openSettings();
                        else if (index === 2)
                            root.askToSignOut();
                    }
                }
            }
        }
    }

    Component {
        id: signOutComponent

        Kit.ConfirmDialog {
            objectName: "signOutDialog"
            title: "Выйти из учётной записи?"
            message: "Чаты и настройки останутся на сервере. Этот компьютер отключится от него до следующего входа."
            confirmText: "Выйти"
            destructive: true
            onConfirmed: root.signOut()
        }
    }
}
