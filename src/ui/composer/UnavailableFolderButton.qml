import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The folder control when no working folder can be chosen: it looks like the button that picks
// one, faint, and a click only explains `hint` in a popover; closing the popover ends the
// explanation.
GhostButton {
    id: control

    property string hint
    readonly property bool isExplaining: explanation.opened

    radius: 8
    padding: 0
    focusPolicy: Qt.TabFocus
    Accessible.name: "Выбрать папку"
    Accessible.description: hint
    onClicked: explanation.open()

    contentItem: StripLabel {
        systemImage: "folder"
        title: "Выбрать папку"
        tint: Theme.palette.textTertiary
    }

    Kit.HelpTip {
        text: control.hint
    }

    Kit.Popover {
        id: explanation

        objectName: "folderExplanation"
        padding: 12
        // Long hints wrap inside 280 points instead of widening the card.
        width: Math.min(implicitContentWidth, 280) + leftPadding + rightPadding

        contentItem: Text {
            objectName: "folderExplanationText"
            text: control.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.body
            color: Theme.palette.textPrimary
        }
    }
}
