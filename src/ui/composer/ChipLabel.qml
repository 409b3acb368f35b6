import QtQuick
import Velmorix.Design

// The face of a pill chip: a symbol, the title (cut in the middle) and an optional chevron; the
// active look tints everything with the accent on the accent wash. It has no action of its own,
// and the whole pill takes the pointer.
Item {
    id: root

    property string systemImage
    property string title
    property color tint: Theme.palette.textSecondary
    property bool showsChevron: false
    property bool isActive: false

    // From the title's own width, not the width it is given, which follows from this.
    implicitWidth: 20 + symbol.implicitWidth + row.spacing + Math.ceil(caption.implicitWidth)
                   + (chevron.visible ? row.spacing + chevron.implicitWidth : 0)
    implicitHeight: 30

    Rectangle {
        objectName: "chipPill"
        anchors.fill: parent
        radius: height / 2
        color: root.isActive ? Theme.palette.accentTint : "transparent"
    }

    HoverHandler {}

    Row {
        id: row

        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Symbol {
            id: symbol

            anchors.verticalCenter: parent.verticalCenter
            name: root.systemImage
            size: 12
            color: root.isActive ? Theme.palette.accent : root.tint
        }

        Text {
            id: caption

            objectName: "chipTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - 20 - symbol.width - row.spacing
                                        - (chevron.visible ? chevron.width + row.spacing : 0)))
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font: Theme.typeface.body
            color: root.isActive ? Theme.palette.accent : Theme.palette.textSecondary
        }

        Symbol {
            id: chevron

            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsChevron
            name: "chevron.down"
            size: 8
            weight: "semibold"
            color: root.isActive ? Theme.palette.accent : Theme.palette.textTertiary
            opacity: root.isActive ? 0.7 : 1
        }
    }
}
