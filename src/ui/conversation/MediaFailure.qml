import QtQuick
import Velmorix.Design

// A generation that failed: the warning symbol beside `title`, the `hint` under it and, with
// `canRetry`, the button "Попробовать снова", which emits `retry`. It takes the width it is
// given up to 440 points; the hint wraps and is never cut.
Surface {
    id: root

    property string title
    property string hint
    property bool canRetry: false

    signal retry()

    readonly property real inset: Theme.spacing.md + 2

    implicitWidth: 440
    implicitHeight: layout.implicitHeight + 2 * inset
    radius: Theme.radius.card
    fill: Theme.palette.fill
    stroke: Theme.palette.border
    Accessible.role: Accessible.Grouping

    Row {
        id: layout

        x: root.inset
        y: root.inset
        width: root.width - 2 * root.inset
        spacing: Theme.spacing.md

        Item {
            width: symbol.width
            height: symbol.height + 1

            Symbol {
                id: symbol

                y: 1
                name: "exclamationmark.triangle"
                size: 14
                color: Theme.palette.danger
                Accessible.ignored: true
            }
        }

        Column {
            width: layout.width - symbol.width - layout.spacing
            spacing: Theme.spacing.xs

            Text {
                objectName: "failureTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.bodyStrong
                color: Theme.palette.textPrimary
            }

            Text {
                objectName: "failureHint"
                width: parent.width
                text: root.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }

            Item {
                visible: root.canRetry
                width: retryButton.implicitWidth
                height: retryButton.implicitHeight + Theme.spacing.xs

                SecondaryButton {
                    id: retryButton

                    objectName: "retryButton"
                    y: Theme.spacing.xs
                    text: "Попробовать снова"
                    onClicked: root.retry()
                }
            }
        }
    }
}
