pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// The help text (tooltip) of the control it is put in: it covers its parent without taking
// any click, and shows `text` as plain text under the control (above it near the window's
// bottom) after the pointer has rested on it for a moment. Controls still set their own
// Accessible.description.
Item {
    id: tip

    property string text
    // The tooltip, made the first time the pointer is over the control: most controls' help is
    // never asked for, and a tooltip per control would weigh on the window's first frame.
    property T.ToolTip popup: null
    readonly property bool shown: popup !== null && popup.visible

    anchors.fill: parent

    HoverHandler {
        id: hover

        onHoveredChanged: {
            if (hovered && tip.popup === null && tip.text.length > 0)
                tip.popup = popupComponent.createObject(tip);
        }
    }

    Component {
        id: popupComponent

        T.ToolTip {
            id: popup

            parent: tip
            visible: hover.hovered && tip.text.length > 0
            delay: 700
            text: tip.text
            margins: 8
            padding: 6
            width: Math.min(implicitContentWidth, 280) + leftPadding + rightPadding
            x: (tip.width - width) / 2
            y: tip.mapToItem(null, 0, tip.height).y + 4 + height + 8 > tip.Window.height
               ? -height - 4 : tip.height + 4

            contentItem: Text {
                text: popup.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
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
    }
}
