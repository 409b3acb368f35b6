import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// One answer row of the question card, acting through `clicked`: the model's icon place (with
// `modelId`), a 36-point preview (with `hasPreview`), the title wrapping as far as it needs, and
// the detail on one line at the trailing edge (with `hasDetail`), inside a rounded outline. When
// title and detail do not both fit, each gets at least half of the room.
GhostButton {
    id: control

    property string title
    property string detail
    property bool hasDetail: false
    property var preview
    property bool hasPreview: false
    property string modelId

    readonly property bool hasIcon: modelId.length > 0
    readonly property real inset: Theme.spacing.md
    readonly property real leadingWidth: (hasIcon ? 18 + Theme.spacing.md : 0)
                                         + (hasPreview ? 36 + Theme.spacing.md : 0)
    // Between title and detail: the row's spacing on both sides of a gap of at least 8 points.
    readonly property real detailGap: hasDetail ? 2 * Theme.spacing.md + Theme.spacing.sm : 0
    readonly property real textRoom: Math.max(0, width - 2 * inset - leadingWidth - detailGap)
    readonly property real titleWidth: hasDetail
                                       ? Math.min(titleNatural.implicitWidth,
                                                  Math.max(textRoom / 2,
                                                           textRoom - detailNatural.implicitWidth))
                                       : textRoom
    readonly property real detailWidth: hasDetail ? Math.min(detailNatural.implicitWidth,
                                                             textRoom - titleWidth)
                                                  : 0

    radius: Theme.radius.control
    padding: 0
    topPadding: hasPreview ? Theme.spacing.xs + 2 : Theme.spacing.sm + 1
    bottomPadding: topPadding
    implicitWidth: 2 * inset + leadingWidth + titleNatural.implicitWidth + detailGap
                   + (hasDetail ? detailNatural.implicitWidth : 0)
    implicitHeight: Math.max(hasIcon ? 18 : 0, hasPreview ? 36 : 0, titleText.height,
                             hasDetail ? detailText.height : 0) + topPadding + bottomPadding
    focusPolicy: Qt.NoFocus
    Accessible.name: title

    // The unwrapped widths, which a wrapping text does not report once it is narrowed.
    Text {
        id: titleNatural

        visible: false
        text: control.title
        textFormat: Text.PlainText
        font: Theme.typeface.body
    }

    Text {
        id: detailNatural

        visible: false
        text: control.detail
        textFormat: Text.PlainText
        font: Theme.typeface.caption
    }

    Row {
        x: control.inset
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.md

        // The model's icon arrives with the composer's icons; until then its place stays empty.
        Item {
            objectName: "modelIcon"
            visible: control.hasIcon
            width: 18
            height: 18
        }

        MediaThumbnail {
            objectName: "preview"
            visible: control.hasPreview
            width: 36
            height: 36
            content: control.preview
            radius: Theme.radius.small
        }
    }

    Text {
        id: titleText

        objectName: "title"
        x: control.inset + control.leadingWidth
        width: control.titleWidth
        anchors.verticalCenter: parent.verticalCenter
        text: control.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.typeface.body
        color: Theme.palette.textPrimary
    }

    Text {
        id: detailText

        objectName: "detail"
        visible: control.hasDetail
        x: control.width - control.inset - width
        width: control.detailWidth
        anchors.verticalCenter: parent.verticalCenter
        text: control.detail
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Theme.typeface.caption
        color: Theme.palette.textSecondary
    }

    Rectangle {
        anchors.fill: parent
        radius: control.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.palette.borderStrong
    }
}
