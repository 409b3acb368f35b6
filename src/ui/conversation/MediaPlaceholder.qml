import QtQuick
import Velmorix.Design

// The box shown while an item is being made or its bytes load: the working orb over `caption`,
// 320 points wide and 320 high for an image, 180 for a video. Assistive technologies see one
// element named by the caption.
Surface {
    id: root

    property bool video: false
    property string caption

    implicitWidth: 320
    implicitHeight: video ? 180 : 320
    radius: Theme.radius.card
    fill: Theme.palette.fill
    stroke: Theme.palette.border
    Accessible.role: Accessible.StaticText
    Accessible.name: caption

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: Theme.spacing.md

        ThinkingOrb {
            anchors.horizontalCenter: parent.horizontalCenter
            orbState: "working"
            size: "block"
        }

        Text {
            x: Theme.spacing.xl
            width: parent.width - 2 * Theme.spacing.xl
            text: root.caption
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.typeface.body
            color: Theme.palette.textSecondary
            Accessible.ignored: true
        }
    }
}
