import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// One row of the conversation list, the full width of the list: the gap above it, the quotes
// and list items it sits in, and its piece of a message drawn by kind inside the centred
// column.
Item {
    id: row

    // The row's values, as the row list gives them.
    property int index: -1
    property string key
    property string messageID
    property string kind: "paragraph"
    property real gapAbove: 0
    property var containers: []
    property string text
    property int level: 0
    property string language
    property bool continuesAbove: false
    property bool continuesBelow: false
    property var tableHeader: []
    property var tableAlignments: []
    property var tableRows: []
    property var attachments: []
    property var actions: []
    property var media: null
    property bool showsIndicator: false
    property bool indicatorHasText: false
    property bool hasFootnote: false
    property string footnote
    property bool showsCopy: false

    // What the list gives every row: the column, the other slices of a cut block, the message's
    // whole text for copying (a function of the row's index; none hides the copy button) and
    // which message the pointer is over.
    property real columnX: 0
    property real columnWidth: width
    property BlockSlices slices: null
    property var textOfRow: null
    property string hoveredMessage

    readonly property bool hovered: hover.hovered
    readonly property bool inQuote: row.containers.some(container => container.type === "quote")
    // Pieces of one block sit flush.
    readonly property real gap: row.continuesAbove ? 0 : row.gapAbove

    signal showAction(var action)
    signal openLink(url link)

    // A row with nothing to draw (a media item without a card) takes no room.
    implicitHeight: body.item && body.height > 0 ? row.gap + body.height : 0

    HoverHandler {
        id: hover
    }

    RowContainers {
        id: gutter

        x: row.columnX
        width: gutter.indent
        height: row.height
        containers: row.containers
        contentTop: row.gap
        firstBaseline: row.gap + (body.item ? (body.item as Item).baselineOffset : 0)
    }

    Loader {
        id: body

        x: row.columnX + gutter.indent
        y: row.gap
        width: Math.max(0, row.columnWidth - gutter.indent)
        sourceComponent: ({
            user: userRow,
            steps: stepsRow,
            heading: headingRow,
            paragraph: paragraphRow,
            code: codeRow,
            math: mathRow,
            rule: ruleRow,
            table: tableRow,
            media: mediaRow,
            tail: tailRow
        })[row.kind] ?? null
    }

    // The components reach the row by its id: Qt 6.4 cannot bind a component that a Loader makes to
    // the file's context, so the linter cannot see that they always run inside this row.
    // qmllint disable unqualified
    Component {
        id: userRow

        UserMessageRow {
            text: row.text
            attachments: row.attachments
        }
    }

    Component {
        id: stepsRow

        StepsRow {
            actions: row.actions
            onShowAction: action => row.showAction(action)
        }
    }

    Component {
        id: headingRow

        MarkdownText {
            objectName: "headingText"
            markdown: row.text
            onOpenLink: link => row.openLink(link)
            topPadding: row.level <= 2 ? Theme.spacing.sm : Theme.spacing.xs
            color: Theme.palette.textPrimary
            font: row.level === 1 ? Qt.font({ family: Theme.typeface.family, pixelSize: 22,
                                              weight: Font.DemiBold, letterSpacing: -0.3 })
                : row.level === 2 ? Qt.font({ family: Theme.typeface.family, pixelSize: 20,
                                              weight: Font.DemiBold, letterSpacing: -0.3 })
                : row.level === 3 ? Theme.typeface.headline : Theme.typeface.bodyLargeStrong
            Accessible.role: Accessible.Heading
        }
    }

    Component {
        id: paragraphRow

        MarkdownText {
            objectName: "paragraphText"
            markdown: row.text
            lineSpacing: Theme.typeface.lineSpacing
            onOpenLink: link => row.openLink(link)
            color: row.inQuote ? Theme.palette.textSecondary : Theme.palette.textBody
        }
    }

    Component {
        id: codeRow

        CodeSlice {
            code: row.text
            language: row.language
            continuesAbove: row.continuesAbove
            continuesBelow: row.continuesBelow
            blockText: function() {
                return row.slices ? row.slices.blockText(row.index) : row.text
            }
        }
    }

    Component {
        id: mathRow

        TextEdit {
            objectName: "mathText"
            topPadding: Theme.spacing.xs
            bottomPadding: Theme.spacing.xs
            text: row.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            font: Theme.typeface.mono
            color: row.inQuote ? Theme.palette.textSecondary : Theme.palette.textBody
            selectionColor: Theme.palette.accentTint
            selectedTextColor: color
        }
    }

    Component {
        id: ruleRow

        Item {
            implicitHeight: 1 + 2 * Theme.spacing.xs

            Rectangle {
                y: Theme.spacing.xs
                width: parent.width
                height: 1
                color: Theme.palette.border
            }
        }
    }

    Component {
        id: tableRow

        TableSlice {
            header: row.tableHeader
            alignments: row.tableAlignments
            rows: row.tableRows
            continuesAbove: row.continuesAbove
            continuesBelow: row.continuesBelow
            textColor: row.inQuote ? Theme.palette.textSecondary : Theme.palette.textBody
            onOpenLink: link => row.openLink(link)
            columnWidths: {
                // Measured again whenever this piece's cells change.
                const cells = [row.tableHeader, row.tableRows]
                if (!row.slices || cells.length === 0)
                    return []
                return row.slices.tableColumnWidths(row.index, Theme.typeface.captionStrong,
                                                    cellFont, 360, Theme.spacing.lg)
            }
        }
    }

    Component {
        id: mediaRow

        MediaCard {
            item: row.media
        }
    }

    Component {
        id: tailRow

        TailRow {
            files: row.attachments
            showsIndicator: row.showsIndicator
            indicatorHasText: row.indicatorHasText
            hasFootnote: row.hasFootnote
            footnote: row.footnote
            showsCopy: row.showsCopy
            messageHovered: row.hoveredMessage.length > 0 && row.hoveredMessage === row.messageID
            textAtPress: typeof row.textOfRow === "function"
                         ? function() { return row.textOfRow(row.index) } : null
        }
    }
    // qmllint enable unqualified
}
