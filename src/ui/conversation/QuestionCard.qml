pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.UI.Conversation

// What a paused turn asks (`question`, a PendingQuestion in a QVariant): the header, the answer
// rows, a file request's attach and skip buttons, and the hint. A row or the skip button emits
// `answer` with the text to send; the attach button emits `attach`. It keeps no state and never
// disables itself; it spans the width it is given.
Surface {
    id: root

    property var question

    signal answer(string text)
    signal attach()

    readonly property real inset: Theme.spacing.md + 2

    implicitWidth: Theme.layout.contentWidth - 2 * Theme.spacing.xl
    implicitHeight: stack.implicitHeight + 2 * inset
    radius: Theme.radius.card + 4
    fill: Theme.palette.fill
    stroke: Theme.palette.border

    QuestionCardModel {
        id: card

        question: root.question
    }

    Column {
        id: stack

        x: root.inset
        y: root.inset
        width: root.width - 2 * root.inset
        spacing: Theme.spacing.md

        Text {
            objectName: "header"
            width: parent.width
            text: card.header
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.bodyStrong
            color: Theme.palette.textPrimary
        }

        Column {
            objectName: "answers"
            visible: rows.count > 0
            width: parent.width
            spacing: Theme.spacing.xs + 2

            Repeater {
                id: rows

                objectName: "rows"
                model: card.rows

                OptionButton {
                    id: row

                    required title
                    required detail
                    required hasDetail
                    required preview
                    required hasPreview
                    required modelId
                    required property string answer

                    width: stack.width
                    onClicked: root.answer(row.answer)
                }
            }
        }

        Row {
            objectName: "fileActions"
            visible: card.fileActions
            spacing: Theme.spacing.sm

            SecondaryButton {
                objectName: "attachButton"
                anchors.verticalCenter: parent.verticalCenter
                text: card.attachTitle
                onClicked: root.attach()
            }

            T.AbstractButton {
                id: skipButton

                objectName: "skipButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.canSkip
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                focusPolicy: Qt.NoFocus
                text: card.skipTitle
                Accessible.name: text
                onClicked: root.answer(card.skipAnswer)

                contentItem: Text {
                    text: skipButton.text
                    textFormat: Text.PlainText
                    font: Theme.typeface.body
                    color: Theme.palette.textSecondary
                }
            }
        }

        Text {
            objectName: "hint"
            visible: text.length > 0
            width: parent.width
            text: card.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.typeface.caption
            color: Theme.palette.textSecondary
        }
    }
}
