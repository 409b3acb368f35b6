import QtQuick
import QtQuick as QQ
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// The search field of a sidebar's header: a magnifying glass, the text and a clear button while
// there is text, on the selection fill while focused (no border). `text` is the caller's;
// Escape empties it and gives up the focus, the clear button empties it and keeps the focus.
Rectangle {
    id: root

    property string text
    property string prompt
    property string label
    readonly property bool isFocused: input.activeFocus

    implicitWidth: 220
    implicitHeight: SidebarMetrics.rowHeight
    radius: SidebarMetrics.cornerRadius
    color: isFocused ? Theme.palette.sidebarSelection : "transparent"

    Behavior on color {
        ColorAnimation {
            duration: Theme.motion.standardDuration
            easing: Theme.motion.standardEasing
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            input.forceActiveFocus(Qt.MouseFocusReason);
            mouse.accepted = false;
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: SidebarMetrics.rowPadding
        anchors.rightMargin: SidebarMetrics.rowPadding
        spacing: SidebarMetrics.rowPadding

        Item {
            implicitWidth: SidebarMetrics.iconWidth
            implicitHeight: glass.implicitHeight

            Symbol {
                id: glass

                anchors.centerIn: parent
                name: "magnifyingglass"
                size: 13
                color: Theme.palette.sidebarTextSecondary
                Accessible.ignored: true
            }
        }

        QQ.TextInput {
            id: input

            objectName: "searchInput"
            Layout.fillWidth: true
            text: root.text
            font: Theme.typeface.body
            color: Theme.palette.sidebarText
            selectionColor: Theme.palette.accentTint
            selectedTextColor: Theme.palette.sidebarText
            selectByMouse: true
            clip: true
            Accessible.name: root.label
            onTextEdited: root.text = text
            Keys.onEscapePressed: {
                root.text = "";
                input.focus = false;
            }

            Text {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: input.text.length === 0 && input.preeditText.length === 0
                text: root.prompt
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.typeface.body
                color: Theme.palette.sidebarTextTertiary
            }
        }

        T.AbstractButton {
            id: clearButton

            objectName: "clearButton"
            visible: root.text.length > 0
            focusPolicy: Qt.NoFocus
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            Accessible.name: "Очистить поиск"
            Accessible.role: Accessible.Button
            Accessible.onPressAction: {
                if (clearButton.enabled)
                    clearButton.clicked();
            }
            onClicked: root.text = ""

            contentItem: Symbol {
                name: "xmark.circle.fill"
                size: 12
                color: Theme.palette.sidebarTextTertiary
            }
        }
    }
}
