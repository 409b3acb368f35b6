import QtQuick
import QtQuick as QQ
import Velmorix.Design

// A multi-line text field on the field surface: at least three lines (and `minHeight`) tall,
// growing with its text up to sixteen lines, then scrolling. The text is the caller's.
Surface {
    id: root

    property string text
    property string prompt
    property real minHeight: 0
    readonly property bool isFocused: edit.activeFocus
    readonly property real lineHeight: metrics.height
    readonly property real textHeight: Math.min(Math.max(edit.contentHeight, 3 * lineHeight),
                                                16 * lineHeight)

    implicitWidth: 320
    implicitHeight: Math.max(minHeight, textHeight + 2 * Theme.spacing.md)
    radius: Theme.radius.control
    fill: Theme.palette.card
    elevation: "flat"
    stroke: isFocused ? Theme.palette.brand : Theme.palette.borderStrong
    Accessible.role: Accessible.EditableText
    Accessible.name: prompt

    FontMetrics {
        id: metrics

        font: Theme.typeface.body
    }

    Flickable {
        id: flick

        x: Theme.spacing.md
        y: Theme.spacing.md
        width: root.width - 2 * Theme.spacing.md
        height: root.height - 2 * Theme.spacing.md
        contentWidth: width
        contentHeight: edit.contentHeight
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        QQ.TextEdit {
            id: edit

            objectName: "textEdit"
            width: flick.width
            text: root.text
            wrapMode: QQ.TextEdit.Wrap
            font: Theme.typeface.body
            color: Theme.palette.textPrimary
            selectionColor: Theme.palette.accentTint
            selectedTextColor: Theme.palette.textPrimary
            selectByMouse: true
            textFormat: QQ.TextEdit.PlainText
            Accessible.name: root.prompt
            onTextChanged: {
                if (text !== root.text)
                    root.text = text;
            }
            // Keeps the caret in view once the text scrolls.
            onCursorRectangleChanged: {
                if (cursorRectangle.y < flick.contentY)
                    flick.contentY = cursorRectangle.y;
                else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                    flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height;
            }

            Text {
                width: parent.width
                visible: edit.text.length === 0 && edit.preeditText.length === 0
                text: root.prompt
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.body
                color: Theme.palette.textTertiary
            }
        }
    }
}
