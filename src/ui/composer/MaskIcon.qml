import QtQuick
import Velmorix.Design
import Velmorix.UI.Composer

// The carnival mask of the masking switch in `color`, 18 by 16 points; the system's theatre
// masks when the artwork cannot be drawn.
Item {
    id: root

    property color color: Theme.palette.textSecondary

    implicitWidth: 18
    implicitHeight: 16

    ArtworkItem {
        id: mask

        objectName: "maskImage"
        anchors.fill: parent
        artwork: "mask"
        tint: root.color
    }

    Symbol {
        anchors.centerIn: parent
        visible: !mask.valid
        name: "theatermasks.fill"
        size: 14
        color: root.color
    }
}
