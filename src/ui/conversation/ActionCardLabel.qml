import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// The inside of a step's card: the symbol of its kind in an 18-point column so stacked titles
// line up, the title (two lines at most) over the detail (whole), the state badge and a chevron
// at the trailing edge.
Item {
    id: root

    // {kind, title, isCode, hasDetail, detail, state} as the row list gives it.
    property var step: ({})

    implicitWidth: kindSymbol.width + Theme.spacing.md + texts.implicitWidth + Theme.spacing.sm
                   + badge.implicitWidth + Theme.spacing.md + chevron.implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, badge.implicitHeight)

    Item {
        id: kindSymbol

        width: 18
        height: parent.height

        Symbol {
            anchors.centerIn: parent
            size: 13
            color: Theme.palette.textSecondary
            name: ({
                command: "terminal",
                read: "doc.text",
                edit: "pencil",
                search: "magnifyingglass",
                screen: "macwindow",
                connector: "puzzlepiece.extension"
            })[root.step.kind] ?? "gearshape"
        }
    }

    Column {
        id: texts

        x: kindSymbol.width + Theme.spacing.md
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - x - Theme.spacing.sm - badge.width - Theme.spacing.md - chevron.width
        spacing: 2

        Text {
            objectName: "actionTitle"
            width: parent.width
            text: root.step.title ?? ""
            textFormat: Text.PlainText
            font: root.step.isCode ? Theme.typeface.mono : Theme.typeface.body
            color: Theme.palette.textPrimary
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Text {
            objectName: "actionDetail"
            width: parent.width
            visible: root.step.hasDetail ?? false
            text: root.step.detail ?? ""
            textFormat: Text.PlainText
            font: Theme.typeface.caption
            color: Theme.palette.textSecondary
            wrapMode: Text.Wrap
        }
    }

    ActionStateBadge {
        id: badge

        anchors.verticalCenter: parent.verticalCenter
        x: chevron.x - Theme.spacing.md - width
        stepState: root.step.state ?? "running"
    }

    Symbol {
        id: chevron

        anchors.verticalCenter: parent.verticalCenter
        x: parent.width - width
        name: "chevron.right"
        size: 9
        weight: "semibold"
        color: Theme.palette.textTertiary
    }
}
