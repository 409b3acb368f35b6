import QtQuick
import Velmorix.Design
import Velmorix.Kit

// A labelled control with an optional line under it: the `error` when there is one, otherwise
// the `hint` (wrapped at its full height), otherwise nothing. The control is the field's child.
StretchColumn {
    id: root

    property string label
    property string hint
    property string error
    default property alias control: holder.data

    spacing: 6

    Text {
        text: root.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.typeface.bodyStrong
        color: Theme.palette.textPrimary
    }

    StretchColumn {
        id: holder
    }

    Text {
        objectName: "messageLine"
        visible: text.length > 0
        text: root.error.length > 0 ? root.error : root.hint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.typeface.caption
        color: root.error.length > 0 ? Theme.palette.dangerText : Theme.palette.textSecondary
    }
}
