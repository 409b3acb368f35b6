pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design

// File chips in one line, 6 points apart: a symbol for images or documents and the name,
// shortened in the middle when the strip runs out of room. They do not react to the pointer.
Row {
    id: root

    // {key, id, name, isImage} per file.
    property var attachments: []
    // The room the strip may take; every chip shares it.
    property real availableWidth: 10000

    spacing: 6

    Repeater {
        model: root.attachments

        Surface {
            id: chip

            required property var modelData

            readonly property real share: (root.availableWidth - root.spacing * (root.attachments.length - 1))
                                          / Math.max(1, root.attachments.length)

            // The name's own width, not the row's: the name shrinks to the chip.
            width: Math.min(2 * Theme.spacing.md + icon.width + content.spacing + name.implicitWidth,
                            Math.max(chip.share, 80))
            height: 32
            radius: Theme.radius.control
            fill: Theme.palette.fill
            stroke: Theme.palette.border
            Accessible.role: Accessible.StaticText
            Accessible.name: chip.modelData.name

            Row {
                id: content

                x: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Symbol {
                    id: icon

                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.modelData.isImage ? "photo" : "doc.text"
                    size: 12
                    color: Theme.palette.textSecondary
                }

                Text {
                    id: name

                    objectName: "attachmentName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth,
                                    chip.width - 2 * Theme.spacing.md - icon.width - content.spacing)
                    text: chip.modelData.name
                    textFormat: Text.PlainText
                    font: Theme.typeface.body
                    color: Theme.palette.textPrimary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }
    }
}
