import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Conversation

// The end of a reply, 14 points between parts: the files that came with it, the thinking
// indicator while it streams, the footnote, and the copy button, seen only while the pointer is
// over the message and pulled up under the part above it.
Item {
    id: root

    property var files: []
    property bool showsIndicator: false
    property bool indicatorHasText: false
    property bool hasFootnote: false
    property string footnote
    property bool showsCopy: false
    // The pointer is over the message.
    property bool messageHovered: false
    // Asked for the message's text when the copy button is pressed.
    property var textAtPress: null

    readonly property real partSpacing: Theme.spacing.md + 2

    implicitHeight: parts.implicitHeight
                    + (copy.visible ? copy.height - Theme.spacing.sm + (parts.implicitHeight > 0 ? root.partSpacing : 0) : 0)

    Column {
        id: parts

        width: root.width
        spacing: root.partSpacing

        AttachmentStrip {
            visible: root.files.length > 0
            attachments: root.files
            availableWidth: root.width
        }

        ThinkingIndicator {
            visible: root.showsIndicator
            hasText: root.indicatorHasText
        }

        Text {
            objectName: "footnote"
            width: parent.width
            visible: root.hasFootnote
            text: root.footnote
            textFormat: Text.PlainText
            font: Theme.typeface.body
            color: Theme.palette.textSecondary
            wrapMode: Text.Wrap
        }
    }

    Kit.CopyButton {
        id: copy

        objectName: "messageCopy"
        visible: root.showsCopy && typeof root.textAtPress === "function"
        x: -6
        y: parts.implicitHeight > 0 ? parts.implicitHeight + root.partSpacing - Theme.spacing.sm
                                    : -Theme.spacing.sm
        opacity: root.messageHovered || copy.hovered ? 1 : 0
        textAtPress: root.textAtPress

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }
    }
}
