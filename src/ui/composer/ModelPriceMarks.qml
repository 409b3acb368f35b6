pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The price tier as three lightning marks, as many filled as the tier (at most three); nothing
// at all below tier 1. Its tooltip reads the tier; accessibility reads it from the row instead.
Item {
    id: root

    property var tier: null
    readonly property int filled: ComposerLogic.filledMarks(tier)

    visible: filled > 0
    implicitWidth: marks.implicitWidth
    implicitHeight: marks.implicitHeight
    Accessible.ignored: true

    Row {
        id: marks

        spacing: 3

        Repeater {
            model: 3

            ArtworkItem {
                required property int index

                objectName: "priceMark"
                width: 7
                height: 10.25
                keepsAspect: false
                artwork: "priceBolt"
                tint: index < root.filled ? Theme.palette.textPrimary
                                          : Theme.palette.borderStrong
            }
        }
    }

    Kit.HelpTip {
        text: ComposerLogic.priceDescription(root.tier)
    }
}
