import QtQuick
import Velmorix.Design
import Velmorix.Kit

// A small number at the end of a sidebar row: plain decimal digits of equal width.
Text {
    property int value: 0

    text: KitText.count(value)
    textFormat: Text.PlainText
    font: Theme.typeface.caption
    color: Theme.palette.sidebarTextTertiary
}
