import QtQuick
import Velmorix.Design
import Velmorix.Kit

// A short status label on the faint fill of its tone ("neutral", "accent", "success",
// "warning" or "danger"), 20 points high.
Surface {
    id: root

    property string text
    property string tone: "neutral"

    implicitWidth: label.implicitWidth + 14
    implicitHeight: 20
    pill: true
    fill: colors.badgeFill
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    ToneColors {
        id: colors

        tone: root.tone
        palette: Theme.palette
    }

    Text {
        id: label

        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 14)
        text: root.text
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Theme.typeface.micro
        color: colors.badgeText
    }
}
