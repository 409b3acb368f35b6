import QtQuick
import QtQuick.Layouts
import Velmorix.Design
import Velmorix.Kit

// The frame of a section screen: a header (back button while `backAction` is set, the title
// and subtitle, the page's `actions` at the trailing edge) over the content, which fills the
// rest with no margins of its own. Ctrl+[ goes back like the button.
Rectangle {
    id: root

    property string title
    property string subtitle
    property var backAction: null
    property alias actions: actionsRow.data
    default property alias content: contentHolder.data
    readonly property bool canGoBack: typeof backAction === "function"

    color: Theme.palette.contentBackground

    Shortcut {
        sequence: "Ctrl+["
        enabled: root.canGoBack
        onActivated: root.backAction.call(root)
    }

    RowLayout {
        id: header

        x: SectionLayout.horizontalPadding
        y: Theme.spacing.sm
        width: root.width - 2 * SectionLayout.horizontalPadding
        spacing: Theme.spacing.md

        IconButton {
            objectName: "backButton"
            visible: root.canGoBack
            systemImage: "chevron.left"
            help: "Назад"
            onClicked: root.backAction.call(root)
        }

        ColumnLayout {
            Layout.fillWidth: true
            // The spacer of at least 16 points before the actions, with its spacing.
            Layout.rightMargin: Theme.spacing.lg + Theme.spacing.md
            spacing: 3

            Text {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.typeface.title.family
                font.pixelSize: Theme.typeface.title.pixelSize
                font.weight: Theme.typeface.title.weight
                font.letterSpacing: Theme.typeface.titleTracking
                color: Theme.palette.textHeading
                Accessible.role: Accessible.Heading
            }

            Text {
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }
        }

        Row {
            id: actionsRow

            spacing: Theme.spacing.sm
        }
    }

    Item {
        id: contentHolder

        y: header.y + header.height + Theme.spacing.lg
        width: root.width
        height: root.height - y
    }
}
