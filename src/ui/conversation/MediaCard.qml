import QtQuick
import Velmorix.UI.Conversation

// One generated image or video of a reply (`item`, a MediaItem in a QVariant), by its state: the
// placeholder while it is made (asking for the result meanwhile), the media once it is ready,
// or the failure box. It adds no frame of its own; a failure box takes the card's width up to
// its limit.
Item {
    id: root

    property var item

    readonly property Item shown: {
        switch (poll.presentation) {
        case "placeholder":
            return placeholder
        case "ready":
            return ready
        case "failure":
            return failure
        default:
            return null
        }
    }

    implicitWidth: shown ? shown.implicitWidth : 0
    implicitHeight: shown ? shown.implicitHeight : 0

    MediaPoll {
        id: poll

        item: root.item
    }

    MediaPlaceholder {
        id: placeholder

        visible: root.shown === placeholder
        video: poll.video
        caption: poll.caption
    }

    ReadyMedia {
        id: ready

        visible: root.shown === ready
        width: root.width
        // Only a ready item: the view starts afresh whenever the card shows it again.
        item: root.shown === ready ? poll.current : undefined
    }

    MediaFailure {
        id: failure

        visible: root.shown === failure
        width: Math.min(implicitWidth, root.width)
        title: poll.failureTitle
        hint: poll.failureHint
        canRetry: poll.canRetry
        onRetry: poll.retry()
    }
}
