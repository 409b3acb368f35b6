import QtQuick
import Velmorix.Design
import Velmorix.Kit

// Free-form content on a card, `padding` points from its border on every side (16 in most
// places, 12 in some, 0 where the content pads itself). The content is not clipped.
Surface {
    id: root

    property real padding: Theme.spacing.lg
    default property alias content: holder.data

    implicitWidth: holder.implicitWidth + 2 * padding
    implicitHeight: holder.implicitHeight + 2 * padding
    radius: Theme.radius.card
    fill: Theme.palette.card
    elevation: "flat"
    stroke: Theme.palette.border

    StretchColumn {
        id: holder

        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
    }
}
