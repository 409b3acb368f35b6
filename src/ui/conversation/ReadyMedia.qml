import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// A finished image or video (`item`, a MediaItem in a QVariant): the placeholder while its bytes
// load, the failure line with "Загрузить ещё раз", or the media over its row of actions. An
// image fits within its bounds and the width it is given; a video is announced, not played.
Item {
    id: root

    property var item

    readonly property bool loading: media.presentation === "loading"
    readonly property bool failed: media.presentation === "failed"
    readonly property bool loaded: !loading && !failed && media.presentation !== ""
    readonly property Item shown: loading ? placeholder : failed ? failure : loaded ? loadedView
                                                                                    : null

    // A picture, or the text in its place, claims the whole bounds across: what it draws then
    // never feeds the width it is given.
    readonly property bool pictureBounds: media.presentation === "image"
                                          || media.presentation === "undecodable"

    implicitWidth: pictureBounds ? media.boundsWidth : shown ? shown.implicitWidth : 0
    implicitHeight: shown ? shown.implicitHeight : 0

    ReadyMediaModel {
        id: media

        item: root.item
    }

    MediaPlaceholder {
        id: placeholder

        visible: root.loading
        video: media.video
        caption: media.loadingCaption
    }

    Row {
        id: failure

        visible: root.failed
        spacing: Theme.spacing.md

        Text {
            objectName: "loadFailure"
            anchors.verticalCenter: parent.verticalCenter
            text: media.failureText
            textFormat: Text.PlainText
            font: Theme.typeface.body
            color: Theme.palette.textSecondary
        }

        SecondaryButton {
            objectName: "reloadButton"
            anchors.verticalCenter: parent.verticalCenter
            text: "Загрузить ещё раз"
            onClicked: media.reload()
        }
    }

    Column {
        id: loadedView

        readonly property bool pictureFails: media.presentation === "undecodable"
                                             || picture.status === MediaImage.Error

        visible: root.loaded
        spacing: Theme.spacing.xs + 2

        Surface {
            objectName: "videoRow"
            visible: media.presentation === "video"
            width: videoRow.implicitWidth + 2 * Theme.spacing.md
            height: 44
            radius: Theme.radius.card
            fill: Theme.palette.fill
            stroke: Theme.palette.border

            Row {
                id: videoRow

                x: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing.md

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "film"
                    size: 15
                    color: Theme.palette.textSecondary
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Видео готово"
                    font: Theme.typeface.body
                    color: Theme.palette.textPrimary
                }
            }
        }

        PressableButton {
            id: imageButton

            objectName: "imageButton"
            visible: media.presentation === "image" && !loadedView.pictureFails
            implicitWidth: picture.implicitWidth
            implicitHeight: picture.implicitHeight
            Accessible.name: media.imageLabel
            onClicked: media.open()

            MediaImage {
                id: picture

                objectName: "picture"
                anchors.fill: parent
                source: media.image
                bounds: Qt.size(Math.min(media.boundsWidth, root.width), media.boundsHeight)
                radius: Theme.radius.card
            }

            Rectangle {
                anchors.fill: parent
                radius: Theme.radius.card
                color: "transparent"
                border.width: 1
                border.color: Theme.palette.border
            }

            HelpTip {
                parent: imageButton
                active: imageButton.hovered
                text: "Открыть"
            }
        }

        Text {
            objectName: "undecodable"
            visible: loadedView.pictureFails
            width: root.width
            text: "Не удалось показать изображение. Его можно сохранить и открыть в другой программе."
            wrapMode: Text.Wrap
            font: Theme.typeface.body
            color: Theme.palette.textSecondary
        }

        Item {
            width: actions.width - 6
            height: actions.height

            // Moved back so that the first symbol lines up with the media's edge.
            Row {
                id: actions

                objectName: "actions"
                x: -6
                spacing: Theme.spacing.xxs

                MediaActionButton {
                    objectName: "openButton"
                    systemImage: "arrow.up.forward.app"
                    title: "Открыть"
                    onClicked: media.open()
                }

                MediaActionButton {
                    objectName: "saveButton"
                    systemImage: "square.and.arrow.down"
                    title: "Сохранить…"
                    onClicked: media.save()
                }

                MediaActionButton {
                    objectName: "copyButton"
                    systemImage: "square.on.square"
                    title: "Скопировать"
                    confirms: true
                    onClicked: media.copy()
                }

                MediaActionButton {
                    objectName: "regenerateButton"
                    visible: media.canRetry
                    systemImage: "arrow.clockwise"
                    title: "Создать заново"
                    onClicked: media.retry()
                }
            }
        }
    }
}
