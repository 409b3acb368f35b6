pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.UI.Conversation

// The prompt suggestions of an empty chat: chips 8 points apart that wrap onto more lines when
// they do not fit; a single line is centred.
Item {
    id: root

    // {systemImage, title, detail, prompt} per chip, in order.
    property var suggestions: []

    signal pick(var suggestion)

    implicitHeight: flow.implicitHeight

    Flow {
        id: flow

        // As wide as the chips on one line when they fit, so the line can be centred.
        readonly property real lineWidth: {
            let sum = 0
            for (let i = 0; i < chips.count; ++i) {
                const chip = chips.itemAt(i)
                if (chip)
                    sum += chip.implicitWidth + (i > 0 ? spacing : 0)
            }
            return sum
        }

        x: (root.width - width) / 2
        width: Math.min(root.width, flow.lineWidth)
        spacing: 8

        Repeater {
            id: chips

            model: root.suggestions

            SuggestionChip {
                required property var modelData

                suggestion: modelData
                onClicked: root.pick(modelData)
            }
        }
    }
}
