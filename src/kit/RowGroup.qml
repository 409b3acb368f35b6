pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit

// Rows stacked in one card, a one-point hairline between every two rows (none above the first
// or below the last). Every child is a row, also each delegate of a Repeater. A clickable
// first or last row rounds its hover tint to the card's corners.
Surface {
    id: root

    default property alias rows: column.data
    readonly property int separatorCount: column.gaps.length

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    radius: Theme.radius.card
    fill: Theme.palette.card
    elevation: "flat"
    stroke: Theme.palette.border
    clip: true

    StretchColumn {
        id: column

        width: root.width
        spacing: 1
        endRadius: root.radius
    }

    Repeater {
        model: column.gaps

        Rectangle {
            required property real modelData

            y: modelData
            width: root.width
            height: 1
            color: Theme.palette.border
        }
    }
}
