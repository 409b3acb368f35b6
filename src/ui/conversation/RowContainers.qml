pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit

// The quotes and list items a row sits in, drawn in its leading gutter: a 3-point bar per
// quote, running on into the row above when it is in the same quote, and the marker of a list
// item on the item's first row, at the trailing edge of the list's marker column and on the
// first baseline of the row's text.
Item {
    id: root

    // {type, markerWidth, marker, number, joinsAbove} per container, outermost first.
    property var containers: []
    // Where the row's content starts (below the gap above it) and its first baseline, from the
    // top of the row.
    property real contentTop: 0
    property real firstBaseline: 0

    // The leading offset of each container and the content's indent after all of them.
    readonly property var offsets: {
        const result = []
        let offset = 0
        for (const container of root.containers) {
            result.push(offset)
            offset += root.widthOf(container)
        }
        result.push(offset)
        return result
    }
    readonly property real indent: root.offsets[root.offsets.length - 1]
    readonly property real figureWidth: Kit.KitText.figureWidth(Theme.typeface.bodyLarge)

    function widthOf(container) {
        return container.type === "quote" ? 3 + Theme.spacing.md
                                          : container.markerWidth + Theme.spacing.sm + 2
    }

    FontMetrics {
        id: numberMetrics

        font: Theme.typeface.bodyLarge
    }

    Repeater {
        model: root.containers

        Item {
            id: container

            required property var modelData
            required property int index

            x: root.offsets[container.index]
            width: root.widthOf(container.modelData)
            height: root.height

            Rectangle {
                visible: container.modelData.type === "quote"
                // Into the row above (past its rounded end) when the quote goes on from there.
                y: container.modelData.joinsAbove ? -2 : root.contentTop
                width: 3
                height: root.height - y
                radius: 1.5
                color: Theme.palette.borderStrong
            }

            Item {
                objectName: "listMarker"
                visible: container.modelData.type === "listItem"
                         && container.modelData.marker !== "none"
                width: container.modelData.markerWidth
                height: root.height
                Accessible.role: Accessible.StaticText
                Accessible.name: container.modelData.marker === "checked" ? "Сделано"
                               : container.modelData.marker === "unchecked" ? "Не сделано" : ""
                Accessible.ignored: container.modelData.marker !== "checked"
                                    && container.modelData.marker !== "unchecked"

                Rectangle {
                    visible: container.modelData.marker === "bullet"
                    x: parent.width - width
                    y: root.firstBaseline - 4 - height
                    width: 4.5
                    height: 4.5
                    radius: width / 2
                    color: Theme.palette.textSecondary
                }

                // Digits of equal width: each in a cell as wide as the widest digit, as Qt 6.4
                // cannot turn on the font's tabular figures.
                Row {
                    id: number

                    visible: container.modelData.marker === "number"
                    x: parent.width - width
                    y: root.firstBaseline - numberMetrics.ascent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: container.modelData.number

                    Repeater {
                        model: number.visible ? container.modelData.number.split("") : []

                        Text {
                            required property string modelData

                            width: modelData >= "0" && modelData <= "9" ? root.figureWidth
                                                                        : implicitWidth
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font: Theme.typeface.bodyLarge
                            color: Theme.palette.textSecondary
                            Accessible.ignored: true
                        }
                    }
                }

                Symbol {
                    visible: container.modelData.marker === "checked"
                             || container.modelData.marker === "unchecked"
                    x: parent.width - width
                    y: root.firstBaseline - height / 2 - 5
                    size: 15
                    name: container.modelData.marker === "checked" ? "checkmark.square.fill"
                                                                   : "square"
                    color: container.modelData.marker === "checked" ? Theme.palette.accent
                                                                    : Theme.palette.textSecondary
                }
            }
        }
    }
}
