pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// A strip of tabs, one selected: `tabs` is a list of { id, title, badge, isDisabled } (badge
// may be left out; a present badge shows its count, 0 included). A click on an enabled tab sets
// `selection` to its id; a selection that matches no tab shows every tab unselected.
Rectangle {
    id: root

    property var selection
    property var tabs: []

    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: 10
    color: Theme.palette.fill

    Row {
        id: row

        x: 3
        y: 3
        spacing: 2

        Repeater {
            model: root.tabs

            delegate: T.AbstractButton {
                id: tab

                required property var modelData
                readonly property bool selected: modelData.id === root.selection
                readonly property bool hasBadge: modelData.badge !== undefined
                                                 && modelData.badge !== null

                enabled: !modelData.isDisabled
                opacity: enabled ? 1 : 0.45
                focusPolicy: Qt.NoFocus
                Accessible.onPressAction: {
                    if (tab.enabled)
                        tab.clicked();
                }
                leftPadding: Theme.spacing.md
                rightPadding: Theme.spacing.md
                topPadding: 0
                bottomPadding: 0
                implicitWidth: label.implicitWidth + leftPadding + rightPadding
                implicitHeight: 28
                text: modelData.title
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.selected: selected
                onClicked: root.selection = modelData.id

                background: Item {
                    SoftShadow {
                        anchors.fill: parent
                        anchors.margins: -reach
                        radius: 7
                        blurRadius: 2
                        offsetY: 1
                        color: Theme.palette.shadow
                        opacity: tab.selected ? 1 : 0

                        Behavior on opacity {
                            NumberAnimation {
                                duration: Theme.motion.standardDuration
                                easing: Theme.motion.standardEasing
                            }
                        }
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: 7
                        color: Theme.palette.card
                        opacity: tab.selected ? 1 : 0

                        Behavior on opacity {
                            NumberAnimation {
                                duration: Theme.motion.standardDuration
                                easing: Theme.motion.standardEasing
                            }
                        }
                    }
                }

                Item {
                    id: label

                    anchors.fill: parent
                    anchors.leftMargin: tab.leftPadding
                    anchors.rightMargin: tab.rightPadding
                    anchors.topMargin: tab.topPadding
                    anchors.bottomMargin: tab.bottomPadding
                    implicitWidth: content.implicitWidth
                    implicitHeight: content.implicitHeight

                    Row {
                        id: content

                        anchors.centerIn: parent
                        spacing: 6

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: tab.text
                            textFormat: Text.PlainText
                            font: tab.selected ? Theme.typeface.bodyStrong : Theme.typeface.body
                            color: tab.selected ? Theme.palette.textHeading
                                                : Theme.palette.textSecondary

                            Behavior on color {
                                ColorAnimation {
                                    duration: Theme.motion.standardDuration
                                    easing: Theme.motion.standardEasing
                                }
                            }
                        }

                        Surface {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: tab.hasBadge
                            implicitWidth: Math.max(18, count.implicitWidth + 10)
                            implicitHeight: 16
                            pill: true
                            fill: Theme.palette.selectedOverlay

                            Text {
                                id: count

                                anchors.centerIn: parent
                                text: tab.hasBadge ? KitText.count(tab.modelData.badge) : ""
                                textFormat: Text.PlainText
                                font: Theme.typeface.micro
                                color: Theme.palette.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }
}
