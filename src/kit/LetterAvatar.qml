import QtQuick
import Velmorix.Design
import Velmorix.Kit

// A square of side `size` showing the upper-cased first letter of `name`; the same fill for
// every name.
Rectangle {
    id: root

    property string name
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    radius: size * 0.28
    color: Theme.palette.fillStrong
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        text: KitText.avatarLetter(root.name)
        textFormat: Text.PlainText
        font.family: Theme.typeface.family
        font.pixelSize: Math.max(1, Math.round(root.size * 0.42))
        font.weight: Font.Medium
        color: Theme.palette.textPrimary
    }
}
