import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.UI.Composer

// One row of the model list: the model's icon, name, price marks and a check mark kept in its
// place on the model in use; lit while selected, highlighted or hovered. The whole row clicks.
T.AbstractButton {
    id: row

    // {id, name, priceTier}
    property var choice: ({})
    readonly property string name: choice.name !== undefined ? String(choice.name) : ""
    property bool isSelected: false
    property bool isHighlighted: false
    readonly property bool isActive: isSelected || isHighlighted || hovered
    readonly property string priceText: ComposerLogic.priceDescription(choice.priceTier)

    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: priceText
    Accessible.selectable: true
    Accessible.selected: isSelected

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.palette.hoverOverlay
        opacity: row.isActive ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.standardDuration
                easing: Theme.motion.standardEasing
            }
        }
    }

    Row {
        id: line

        x: 12
        width: row.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        ModelIconView {
            anchors.verticalCenter: parent.verticalCenter
            modelID: row.choice.id !== undefined ? String(row.choice.id) : ""
            size: 20
            tint: row.isActive ? Theme.palette.textPrimary : Theme.palette.textSecondary
        }

        Text {
            objectName: "modelName"
            anchors.verticalCenter: parent.verticalCenter
            // Icon, check frame, their gaps and the least flexible space.
            width: Math.max(0, line.width - 20 - 14 - 2 * line.spacing - 8
                            - (marks.visible ? marks.width + line.spacing : 0))
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.typeface.bodyStrong
            color: Theme.palette.textPrimary
        }

        ModelPriceMarks {
            id: marks

            anchors.verticalCenter: parent.verticalCenter
            tier: row.choice.priceTier === undefined ? null : row.choice.priceTier
        }

        Item {
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter

            Symbol {
                objectName: "modelCheck"
                anchors.centerIn: parent
                name: "checkmark"
                size: 11
                weight: "semibold"
                color: Theme.palette.textPrimary
                opacity: row.isSelected ? 1 : 0
            }
        }
    }
}
