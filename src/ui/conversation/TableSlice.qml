pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// A table, or one slice of a long one: the header band on the first slice, a hairline above
// every row, cells of inline text at most 360 points wide, aligned per column. A table wider than
// the message scrolls sideways. Corners and borders only at the table's real top and bottom.
Item {
    id: root

    property var header: []
    // "leading", "center" or "trailing" per column.
    property var alignments: []
    // Each row a list of cell texts.
    property var rows: []
    property bool continuesAbove: false
    property bool continuesBelow: false
    // The width of each column over the whole table; equal columns when not given.
    property var columnWidths: []
    property color textColor: Theme.palette.textBody

    // A link in a cell that may open was clicked.
    signal openLink(url link)

    readonly property real radius: Theme.radius.card
    readonly property font cellFont: Qt.font({ family: Theme.typeface.family, pixelSize: 14 })
    readonly property int columnCount: Math.max(root.header.length, root.columnWidths.length,
                                                ...root.rows.map(cells => cells.length), 0)
    readonly property real gridWidth: {
        let sum = 0
        for (let i = 0; i < root.columnCount; ++i)
            sum += root.widthOf(i)
        return sum
    }
    readonly property bool showsHeader: !root.continuesAbove && root.header.length > 0

    function widthOf(column) {
        return root.columnWidths[column] ?? 160
    }

    function alignmentOf(column) {
        const alignment = root.alignments[column]
        return alignment === "center" ? TextEdit.AlignHCenter
             : alignment === "trailing" ? TextEdit.AlignRight : TextEdit.AlignLeft
    }

    implicitWidth: root.gridWidth
    implicitHeight: grid.height

    Item {
        id: frame

        width: Math.min(root.gridWidth, root.width)
        height: root.height
        clip: root.continuesAbove || root.continuesBelow

        Flickable {
            id: scroller

            anchors.fill: parent
            contentWidth: root.gridWidth
            contentHeight: grid.height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true

            Column {
                id: grid

                width: root.gridWidth

                // The header band, rounded at the top only.
                Item {
                    width: grid.width
                    height: headerCells.height
                    visible: root.showsHeader
                    clip: true

                    Rectangle {
                        width: parent.width
                        height: parent.height + root.radius
                        radius: root.radius
                        color: Theme.palette.fill
                    }

                    Row {
                        id: headerCells

                        Repeater {
                            model: root.showsHeader ? root.header : []

                            MarkdownText {
                                required property string modelData
                                required property int index

                                objectName: "tableHeaderCell"
                                onOpenLink: link => root.openLink(link)
                                width: root.widthOf(index)
                                leftPadding: Theme.spacing.lg
                                rightPadding: Theme.spacing.lg
                                topPadding: Theme.spacing.sm + 2
                                bottomPadding: Theme.spacing.sm + 2
                                markdown: modelData
                                horizontalAlignment: root.alignmentOf(index)
                                font: Theme.typeface.captionStrong
                                color: Theme.palette.textSecondary
                            }
                        }
                    }
                }

                Repeater {
                    model: root.rows

                    Column {
                        id: tableRow

                        required property var modelData

                        width: grid.width

                        Rectangle {
                            width: grid.width
                            height: 1
                            color: Theme.palette.border
                        }

                        Row {
                            Repeater {
                                model: tableRow.modelData

                                MarkdownText {
                                    required property string modelData
                                    required property int index

                                    objectName: "tableCell"
                                    onOpenLink: link => root.openLink(link)
                                    width: root.widthOf(index)
                                    leftPadding: Theme.spacing.lg
                                    rightPadding: Theme.spacing.lg
                                    topPadding: Theme.spacing.sm + 2
                                    bottomPadding: Theme.spacing.sm + 2
                                    markdown: modelData
                                    horizontalAlignment: root.alignmentOf(index)
                                    font: root.cellFont
                                    color: root.textColor
                                }
                            }
                        }
                    }
                }
            }
        }

        // The outline over the grid, taller than the slice where the table goes on.
        Rectangle {
            y: root.continuesAbove ? -root.radius : 0
            width: frame.width
            height: frame.height + (root.continuesAbove ? root.radius : 0)
                    + (root.continuesBelow ? root.radius : 0)
            radius: root.radius
            color: "transparent"
            border.width: 1
            border.color: Theme.palette.border
        }
    }
}
