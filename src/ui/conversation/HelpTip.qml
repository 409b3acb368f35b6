import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The tooltip of a media control: `text` under its parent after the usual delay, while `active`
// (the parent's hover) holds.
T.ToolTip {
    id: tip

    property bool active: false

    visible: active && text.length > 0
    delay: 700
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 4 : 0
    padding: 6

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: Theme.typeface.caption
        color: Theme.palette.textPrimary
    }

    background: Rectangle {
        radius: 6
        color: Theme.palette.elevated
        border.width: 1
        border.color: Theme.palette.border
    }
}
