import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit

// The bar above a chat opened from a section: back to the section (also Ctrl+[), then the
// chat's title on one line, cut at its end.
Item {
    id: root

    property string sectionTitle
    property string chatTitle

    signal back()

    implicitHeight: 44 + Theme.spacing.xs

    Shortcut {
        sequence: "Ctrl+["
        autoRepeat: false
        enabled: root.visible
        onActivated: root.back()
    }

    Row {
        x: Theme.spacing.lg
        y: Theme.spacing.xs
        width: root.width - 2 * Theme.spacing.lg
        height: 44
        spacing: Theme.spacing.sm

        GhostButton {
            id: backButton

            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            height: 28
            radius: 8
            leftPadding: 8
            rightPadding: 8
            Accessible.name: "Назад в «" + root.sectionTitle + "»"
            onClicked: root.back()

            contentItem: Row {
                spacing: Theme.spacing.xs

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.left"
                    size: 12
                    weight: "semibold"
                    color: Theme.palette.textSecondary
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.sectionTitle
                    textFormat: Text.PlainText
                    font: Theme.typeface.body
                    color: Theme.palette.textSecondary
                }
            }

            Kit.HelpTip {
                objectName: "backTip"
                text: "Назад в «" + root.sectionTitle + "» (Ctrl+[)"
            }
        }

        Text {
            objectName: "chatTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - backButton.width - parent.spacing)
            text: root.chatTitle
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.typeface.bodyStrong
            color: Theme.palette.textPrimary
        }
    }
}
