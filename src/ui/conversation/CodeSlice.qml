import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Conversation

// A code block, or one slice of a long one: the header (language or "код", and the copy
// button) on the first slice only, the code verbatim in monospaced type, never wrapped and
// scrolled sideways when wider than the block. Rounded corners and borders only at the block's
// real top and bottom, so its slices read as one block.
Item {
    id: root

    property string code
    property string language
    property bool continuesAbove: false
    property bool continuesBelow: false
    // Asked for the whole block's text when the copy button is pressed.
    property var blockText: null

    readonly property real radius: Theme.radius.card

    implicitHeight: header.height + codeView.height
    clip: root.continuesAbove || root.continuesBelow

    // Taller than the slice on a side where the block goes on, so corners and border show only
    // at its real ends.
    Rectangle {
        y: root.continuesAbove ? -root.radius : 0
        width: root.width
        height: root.height + (root.continuesAbove ? root.radius : 0)
                + (root.continuesBelow ? root.radius : 0)
        radius: root.radius
        color: Theme.palette.sunken
        border.width: 1
        border.color: Theme.palette.border
    }

    Item {
        id: header

        width: root.width
        visible: !root.continuesAbove
        height: root.continuesAbove ? 0 : Math.max(label.implicitHeight, copy.implicitHeight) + Theme.spacing.xs

        Text {
            id: label

            objectName: "codeLanguage"
            x: Theme.spacing.md
            y: Theme.spacing.xs + (parent.height - Theme.spacing.xs - height) / 2
            width: parent.width - x - copy.width - Theme.spacing.sm - (Theme.spacing.xs + 2)
            text: root.language.length > 0 ? root.language : "код"
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.textSecondary
            elide: Text.ElideRight
        }

        Kit.CopyButton {
            id: copy

            objectName: "codeCopy"
            x: parent.width - width - (Theme.spacing.xs + 2)
            y: Theme.spacing.xs
            label: "Копировать"
            textAtPress: function() {
                return typeof root.blockText === "function" ? root.blockText() : root.code
            }
        }
    }

    Flickable {
        id: codeView

        y: header.height
        width: root.width
        height: codeText.height + (root.continuesAbove ? 0 : Theme.spacing.xs)
                + (root.continuesBelow ? 0 : Theme.spacing.md + 2)
        contentWidth: codeText.width + 2 * (Theme.spacing.md + 2)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        MarkdownText {
            id: codeText

            objectName: "codeText"
            x: Theme.spacing.md + 2
            y: root.continuesAbove ? 0 : Theme.spacing.xs
            markdown: root.code
            literal: true
            lineSpacing: 4
            wrapMode: TextEdit.NoWrap
            font: Theme.typeface.mono
            color: Theme.palette.textPrimary
        }
    }
}
