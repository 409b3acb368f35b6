pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design

// The entries of a Kit.Menu: {text, systemImage (optional), checked (optional), isDivider
// (optional)}, texts shown as plain text. A click, or Return or Space on the highlighted entry,
// emits `chosen`; the arrows move the highlight over the entries, passing dividers.
FocusScope {
    id: root

    property var entries: []
    property int highlighted: -1

    signal chosen(int index)

    implicitWidth: Math.max(160, column.implicitWidth)
    implicitHeight: column.implicitHeight

    function isItem(index) {
        return index >= 0 && index < entries.length && !entries[index].isDivider;
    }

    function move(step) {
        let index = highlighted;
        for (let tries = 0; tries < entries.length; ++tries) {
            index = index < 0 ? (step > 0 ? 0 : entries.length - 1)
                              : Math.max(0, Math.min(entries.length - 1, index + step));
            if (isItem(index)) {
                highlighted = index;
                return;
            }
        }
    }

    function choose(index) {
        if (isItem(index))
            chosen(index);
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Down) {
            move(1);
        } else if (event.key === Qt.Key_Up) {
            move(-1);
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                   || event.key === Qt.Key_Space) {
            // A held key chooses once.
            if (!event.isAutoRepeat)
                choose(highlighted);
        } else {
            return;
        }
        event.accepted = true;
    }

    Column {
        id: column

        width: root.width
        Accessible.role: Accessible.PopupMenu

        Repeater {
            model: root.entries

            delegate: Item {
                id: entry

                required property var modelData
                required property int index
                readonly property bool divider: !!modelData.isDivider

                width: column.width
                implicitWidth: divider ? 0 : row.implicitWidth + 20
                implicitHeight: divider ? 11 : 28
                height: implicitHeight
                Accessible.role: divider ? Accessible.Separator : Accessible.MenuItem
                Accessible.name: divider ? "" : modelData.text
                Accessible.checkable: !divider && modelData.checked !== undefined
                Accessible.checked: !divider && !!modelData.checked
                Accessible.onPressAction: root.choose(index)

                Rectangle {
                    visible: entry.divider
                    x: 5
                    width: parent.width - 10
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.palette.border
                }

                Rectangle {
                    anchors.fill: parent
                    visible: !entry.divider
                    radius: 6
                    color: Theme.palette.hoverOverlay
                    opacity: hover.hovered || root.highlighted === entry.index ? 1 : 0
                }

                Row {
                    id: row

                    visible: !entry.divider
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Item {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter

                        Symbol {
                            anchors.centerIn: parent
                            visible: name.length > 0
                            name: entry.divider ? "" : (entry.modelData.systemImage || "")
                            size: 12
                            color: Theme.palette.textPrimary
                        }
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.divider ? "" : entry.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        width: Math.min(implicitWidth, 420)
                        font: Theme.typeface.body
                        color: Theme.palette.textPrimary
                    }
                }

                HoverHandler {
                    id: hover

                    enabled: !entry.divider
                }

                TapHandler {
                    enabled: !entry.divider
                    onTapped: root.choose(entry.index)
                }
            }
        }
    }
}
