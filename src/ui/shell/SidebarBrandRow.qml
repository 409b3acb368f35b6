import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The first row of the sidebar column: the brand sign and the product's name; a click goes to
// the start screen.
Item {
    id: root

    signal home()

    implicitHeight: 36 + Theme.spacing.sm

    T.AbstractButton {
        id: button

        objectName: "brandButton"
        x: 10
        width: root.width - 20
        height: 36
        leftPadding: 7
        Accessible.name: "Velmorix"
        Accessible.description: "Открыть начальный экран"
        onClicked: root.home()

        contentItem: Row {
            spacing: Theme.spacing.sm

            BrandSign {
                anchors.verticalCenter: parent.verticalCenter
                size: 24
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Velmorix"
                textFormat: Text.PlainText
                font: Theme.typeface.headline
                color: Theme.palette.sidebarText
            }
        }
    }
}
