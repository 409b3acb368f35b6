pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.UI.Conversation

// The tool steps of a reply, one card each, 6 points apart.
Column {
    id: root

    // {key, id, kind, title, isCode, hasDetail, detail, state} per step.
    property var actions: []

    signal showAction(var action)

    spacing: 6

    Repeater {
        model: root.actions

        ActionCard {
            required property var modelData

            width: root.width
            step: modelData
            onClicked: root.showAction(modelData)
        }
    }
}
