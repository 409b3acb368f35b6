import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// The two-line row of lists: `leading` picture, the title and an optional subtitle, and
// `trailing` accessories at the far edge. With an `action` (a function) the whole row is a
// ghost-style button that calls it; without one it is plain content with no hover tint.
Item {
    id: root

    property string title
    property string subtitle
    property var action: null
    property alias leading: leadingHolder.data
    property alias trailing: trailingHolder.data
    readonly property bool clickable: typeof action === "function"
    // Inside a row group, the first and last rows round their tint to the card's corners.
    readonly property var group: parent instanceof StretchColumn ? parent : null
    readonly property real topRadius: group && group.first === root ? group.endRadius : 0
    readonly property real bottomRadius: group && group.last === root ? group.endRadius : 0

    readonly property real leftPadding: Theme.spacing.lg
    readonly property real rightPadding: Theme.spacing.lg
    readonly property real topPadding: Theme.spacing.md
    readonly property real bottomPadding: Theme.spacing.md

    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    opacity: clickable && !enabled ? 0.45 : 1

    // The whole row is the hit region; the ghost style's tint is drawn in a plain rectangle,
    // cut to the card's corners at a group's ends.
    T.AbstractButton {
        id: button

        objectName: "rowButton"
        anchors.fill: parent
        visible: root.clickable
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: root.title
        Accessible.onPressAction: {
            if (button.enabled)
                button.clicked();
        }
        onClicked: root.action.call(root)
        clip: true

        Rectangle {
            y: root.topRadius > 0 ? 0 : -root.bottomRadius
            width: parent.width
            height: parent.height + (root.topRadius > 0 ? root.bottomRadius > 0 ? 0 : root.topRadius
                                                        : root.bottomRadius)
            radius: Math.max(root.topRadius, root.bottomRadius)
            color: button.down ? Theme.palette.pressedOverlay : Theme.palette.hoverOverlay
            opacity: button.down || (root.enabled && button.hovered) ? 1 : 0

            Behavior on opacity {
                enabled: !button.down

                NumberAnimation {
                    duration: Theme.motion.standardDuration
                    easing: Theme.motion.standardEasing
                }
            }
        }
    }

    RowLayout {
        id: label

        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        anchors.topMargin: root.topPadding
        anchors.bottomMargin: root.bottomPadding
        spacing: Theme.spacing.md

        Item {
            id: leadingHolder

            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.typeface.bodyStrong
                color: Theme.palette.textPrimary
            }

            Text {
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.typeface.caption
                color: Theme.palette.textSecondary
            }
        }

        Item {
            id: trailingHolder

            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
