import QtQuick
import Velmorix.Design

// While a reply streams: the breathing orb with "Думаю..." until text arrives, then the working
// orb alone. One element for assistive technologies.
Item {
    id: root

    property bool hasText: false

    implicitWidth: content.implicitWidth
    implicitHeight: root.hasText ? 24 : 40
    Accessible.role: Accessible.Indicator
    Accessible.name: "Ассистент отвечает"

    Row {
        id: content

        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.sm

        ThinkingOrb {
            anchors.verticalCenter: parent.verticalCenter
            orbState: root.hasText ? "working" : "breathing"
            size: "inline"
        }

        ShimmerText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.hasText
            text: "Думаю..."
            font.family: Theme.typeface.family
            font.pixelSize: 16
            Accessible.ignored: true
        }
    }
}
