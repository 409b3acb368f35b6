import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// A small preview of a file (`content`, a MediaContent in a QVariant) filling the space its
// caller gives it, rounded by `radius`: the picture over the control fill, or the photo symbol
// until there is one. Hidden from assistive technologies.
Rectangle {
    id: root

    property var content

    color: Theme.palette.fillStrong
    Accessible.ignored: true

    MediaThumbnailModel {
        id: thumbnail

        content: root.content
    }

    MediaImage {
        objectName: "picture"
        anchors.fill: parent
        visible: thumbnail.hasImage
        source: thumbnail.image
        crop: true
        radius: root.radius
    }

    Symbol {
        anchors.centerIn: parent
        visible: !thumbnail.hasImage
        name: "photo"
        size: 13
        color: Theme.palette.textTertiary
    }
}
