import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// The frame of a modal form sheet: the title, optional subtitle and a close button, the body
// (the only part that scrolls), a divider and the footer with the sheet's buttons at its
// trailing edge. The close button and Escape both emit `close`; the caller dismisses the sheet.
// Between 460 and 640 points wide, 520 by preference.
Rectangle {
    id: root

    property string title
    property string subtitle
    default property alias content: body.data
    property alias footer: footerHolder.data

    signal close

    readonly property real frameWidth: Math.min(640, Math.max(460, width))

    implicitWidth: 520
    implicitHeight: header.paddedHeight + body.implicitHeight + Theme.spacing.lg + 1
                    + footerRow.implicitHeight + 2 * Theme.spacing.md
    color: Theme.palette.windowBackground

    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: root.close()
    }

    RowLayout {
        id: header

        x: Theme.spacing.xl
        y: Theme.spacing.lg + 2
        width: root.frameWidth - 2 * Theme.spacing.xl
        spacing: Theme.spacing.md
        // The header with its top and bottom padding.
        readonly property real paddedHeight: implicitHeight + Theme.spacing.lg + 2 + Theme.spacing.lg

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.rightMargin: Theme.spacing.md + Theme.spacing.md
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.headline
                color: Theme.palette.textHeading
                Accessible.role: Accessible.Heading
            }

            Text {
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }
        }

        IconButton {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignTop
            systemImage: "xmark"
            help: "Закрыть"
            onClicked: root.close()
        }
    }

    Flickable {
        id: flick

        y: header.paddedHeight
        width: root.frameWidth
        height: Math.max(0, divider.y - y)
        contentWidth: width
        contentHeight: body.height + Theme.spacing.lg
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: KitScrollBar {}

        StretchColumn {
            id: body

            x: Theme.spacing.xl
            width: flick.width - 2 * Theme.spacing.xl
        }
    }

    Rectangle {
        id: divider

        y: root.height - footerRow.implicitHeight - 2 * Theme.spacing.md - 1
        width: root.frameWidth
        height: 1
        color: Theme.palette.border
    }

    RowLayout {
        id: footerRow

        x: Theme.spacing.xl
        y: divider.y + 1 + Theme.spacing.md
        width: root.frameWidth - 2 * Theme.spacing.xl
        spacing: Theme.spacing.sm

        Item {
            Layout.fillWidth: true
        }

        Row {
            id: footerHolder

            spacing: Theme.spacing.sm
        }
    }
}
