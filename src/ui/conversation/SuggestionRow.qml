pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Kit as Kit
import Velmorix.UI.Conversation

// The prompt suggestions of an empty chat: chips 8 points apart that wrap onto more lines when
// they do not fit, each line centred.
Item {
    id: root

    // {systemImage, title, detail, prompt} per chip, in order.
    property var suggestions: []

    signal pick(var suggestion)

    implicitHeight: flow.implicitHeight

    Kit.FlowLayout {
        id: flow

        width: root.width
        spacing: 8

        Repeater {
            model: root.suggestions

            SuggestionChip {
                required property var modelData

                suggestion: modelData
                onClicked: root.pick(modelData)
            }
        }
    }
}
