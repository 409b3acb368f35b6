import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// The user's message against the trailing edge, at least 96 points from the leading one: its
// attachment chips, then its text verbatim in a bubble (none for an empty text). One element
// for assistive technologies, read as "Вы: " and the text.
Item {
    id: root

    property string text
    property var attachments: []

    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: "Вы: " + root.text

    Column {
        id: column

        readonly property real maxWidth: Math.max(0, root.width - 2 * Theme.spacing.xxxl)

        anchors.right: parent.right
        width: Math.max(strip.visible ? strip.width : 0, bubble.visible ? bubble.width : 0)
        spacing: Theme.spacing.sm

        AttachmentStrip {
            id: strip

            anchors.right: parent.right
            visible: root.attachments.length > 0
            attachments: root.attachments
            availableWidth: column.maxWidth
        }

        Rectangle {
            id: bubble

            anchors.right: parent.right
            visible: root.text.length > 0
            width: Math.min(body.implicitWidth, column.maxWidth - 2 * Theme.spacing.lg)
                   + 2 * Theme.spacing.lg
            height: body.height + 2 * (Theme.spacing.sm + 2)
            radius: Theme.radius.bubble
            color: Theme.palette.bubbleFill
            border.width: 1
            border.color: Theme.palette.bubbleStroke

            MarkdownText {
                id: body

                objectName: "userText"
                x: Theme.spacing.lg
                y: Theme.spacing.sm + 2
                width: bubble.width - 2 * Theme.spacing.lg
                markdown: root.text
                literal: true
                lineSpacing: Theme.typeface.lineSpacing
                color: Theme.palette.textPrimary
                Accessible.ignored: true
            }
        }
    }
}
