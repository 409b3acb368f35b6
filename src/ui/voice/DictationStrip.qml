import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Voice

// Replaces the composer's text field while the user dictates: "Слушаю..." with a stop button
// above the live bars, and through the processing that follows, the stop button gone and the
// bars dimmed.
Item {
    id: root

    property var levels: []
    property bool isRecording: true

    signal stop

    implicitHeight: column.y + column.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: isRecording ? "Идёт запись голоса" : "Обработка записи голоса"

    Column {
        id: column

        x: Theme.spacing.sm + 2
        y: Theme.spacing.xs + 2
        width: parent.width - 2 * x
        spacing: Theme.spacing.xs

        Item {
            width: parent.width
            height: 22

            Text {
                objectName: "dictationStatus"
                anchors.verticalCenter: parent.verticalCenter
                text: root.isRecording ? "Слушаю..." : "Обработка..."
                textFormat: Text.PlainText
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }

            GhostButton {
                id: stopButton

                objectName: "dictationStop"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isRecording
                width: 22
                height: 22
                padding: 0
                pill: true
                focusPolicy: Qt.TabFocus
                Accessible.name: "Остановить запись"
                onClicked: root.stop()

                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        name: "stop.fill"
                        size: 9
                        color: Theme.palette.textSecondary
                    }
                }

                Kit.HelpTip {
                    text: "Остановить запись"
                }
            }
        }

        DictationWave {
            objectName: "dictationWave"
            width: parent.width
            height: 18
            levels: root.levels
            isRecording: root.isRecording
            barColor: Theme.palette.textPrimary
            inkColor: Theme.palette.primaryFill
            Accessible.ignored: true
        }
    }
}
