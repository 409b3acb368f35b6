import QtQuick
import Velmorix.Design
import Velmorix.UI.Composer

// The face of a strip control: an optional symbol, the model's icon when `modelID` has one, the
// title on one line (cut in the middle when the label is given less than it needs) and an
// optional chevron, all in `tint`; 28 points high, padded 8 points on each side.
Item {
    id: root

    property string systemImage
    property string title
    property color tint: Theme.palette.textPrimary
    property bool showsChevron: false
    property string modelID
    readonly property bool showsModelIcon: ComposerLogic.artworkFor(modelID).length > 0
    // Everything but the title, with the gaps between the shown items.
    readonly property real fixedWidth: (symbol.visible ? symbol.width + row.spacing : 0)
                                       + (icon.visible ? icon.width + row.spacing : 0)
                                       + (chevron.visible ? chevron.width + row.spacing : 0)

    // From the title's own width, not the width it is given, which follows from this.
    implicitWidth: 16 + fixedWidth + Math.ceil(label.implicitWidth)
    implicitHeight: 28

    Row {
        id: row

        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Symbol {
            id: symbol

            objectName: "stripSymbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.systemImage.length > 0
            name: root.systemImage
            size: 13
            color: root.tint
        }

        ModelIconView {
            id: icon

            objectName: "stripModelIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsModelIcon
            modelID: root.modelID
            size: 16
            tint: root.tint
        }

        Text {
            id: label

            objectName: "stripTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - 16 - root.fixedWidth))
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font: Theme.typeface.body
            color: root.tint
        }

        Symbol {
            id: chevron

            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsChevron
            name: "chevron.down"
            size: 8
            weight: "semibold"
            color: root.tint
            opacity: 0.55
        }
    }
}
