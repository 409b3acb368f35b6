pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit

// A small number at the end of a sidebar row: plain decimal digits of equal width. Inter's
// figures are proportional (a "1" is narrower than a "0") and Qt 6.4 cannot turn on its
// tabular figures, so each digit is centred in a cell as wide as the widest one.
Row {
    id: root

    property int value: 0
    readonly property string text: KitText.count(value)
    readonly property real figureWidth: KitText.figureWidth(Theme.typeface.caption)

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Repeater {
        model: root.text.split("")

        Text {
            required property string modelData

            width: modelData >= "0" && modelData <= "9" ? root.figureWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.sidebarTextTertiary
            Accessible.ignored: true
        }
    }
}
