import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Shell

// The main window while signed in: the rail, the sidebar (resizable, its width kept in the user
// defaults), the detail column with its toolbar row on top, and the activity inspector. It only
// lays out: the columns come in as components, the flags from outside, and the toolbar's toggles
// leave as signals. The window's title follows `title`. The columns' contents are put into
// `rail`, `sidebar`, `detail` and `inspector` and fill their columns.
Item {
    id: root

    property string title
    property bool hasSidebar: true
    property bool isSidebarPresented: true
    property bool isInspectorPresented: false
    property int pendingRequests: 0
    property bool hasInspector: true
    property alias rail: railColumn.data
    property alias sidebar: sidebarSlot.data
    property alias detail: detailColumn.data
    property alias inspector: inspectorColumn.data
    // The suite of the sidebar's width; the standard one unless set.
    property alias sidebarSuiteName: widthSetting.suiteName

    readonly property bool showsSidebar: root.isSidebarPresented && root.hasSidebar
    readonly property bool showsInspector: root.isInspectorPresented && root.hasInspector
    readonly property bool showsPendingDot: root.hasInspector && root.pendingRequests >= 1
                                            && !root.isInspectorPresented
    readonly property alias sidebarWidth: widthSetting.width

    signal toggleSidebar()
    signal toggleInspector()

    Binding {
        target: root.Window.window
        property: "title"
        value: root.title
        when: root.Window.window !== null
    }

    SidebarWidthSetting {
        id: widthSetting
    }

    // The window's background: the glass backdrop under its tint, or the plain colour.
    Rectangle {
        anchors.fill: parent
        color: Theme.palette.shellBackground
        visible: !Appearance.glass
    }

    GlassBackdrop {
        anchors.fill: parent
        visible: Appearance.glass
    }

    Rectangle {
        anchors.fill: parent
        visible: Appearance.glass
        color: Theme.palette.sidebarBackground
    }

    Item {
        id: railColumn

        objectName: "railColumn"
        width: 56
        height: root.height
    }

    Rectangle {
        objectName: "sidebarSeparator"
        x: railColumn.width
        width: 1
        height: root.height
        visible: opacity > 0
        opacity: root.showsSidebar ? 1 : 0
        color: Theme.palette.columnDivider

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }
    }

    Item {
        id: sidebarColumn

        objectName: "sidebarColumn"
        x: railColumn.width + 1 - (root.showsSidebar ? 0 : width)
        width: widthSetting.width
        height: root.height
        clip: true
        visible: opacity > 0
        opacity: root.showsSidebar ? 1 : 0

        Behavior on x {
            enabled: !widthSetting.isDragging

            NumberAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }

        Item {
            id: sidebarSlot

            anchors.fill: parent
            visible: root.hasSidebar
        }
    }

    Item {
        id: detailGroup

        objectName: "detailGroup"
        x: root.showsSidebar ? sidebarColumn.x + sidebarColumn.width : railColumn.width
        width: root.width - x
        height: root.height

        Behavior on x {
            enabled: !widthSetting.isDragging

            NumberAnimation {
                duration: Theme.motion.quickDuration
                easing: Theme.motion.quickEasing
            }
        }

        Rectangle {
            anchors.fill: parent
            color: Appearance.glass ? "transparent" : Theme.palette.contentBackground
        }

        // The toolbar row: the sidebar button, and the inspector button with the dot of waiting
        // requests.
        Item {
            id: toolbar

            objectName: "toolbar"
            width: detailColumn.width
            height: 40

            GhostButton {
                objectName: "sidebarButton"
                x: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 8
                Accessible.name: "Боковая панель"
                onClicked: root.toggleSidebar()

                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        name: "sidebar.leading"
                        size: 14
                        color: Theme.palette.textSecondary
                    }
                }

                Kit.HelpTip {
                    text: "Боковая панель (Ctrl+Alt+S)"
                }
            }

            GhostButton {
                id: inspectorButton

                objectName: "inspectorButton"
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                visible: root.hasInspector
                height: 28
                radius: 8
                leftPadding: 8
                rightPadding: 8
                Accessible.name: "Ход работы"
                onClicked: root.toggleInspector()

                contentItem: Row {
                    spacing: 6

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Ход работы"
                        textFormat: Text.PlainText
                        font: Theme.typeface.body
                        color: Theme.palette.textSecondary
                    }

                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sidebar.trailing"
                        size: 14
                        color: Theme.palette.textSecondary

                        Rectangle {
                            objectName: "pendingDot"
                            x: parent.width - width + 3
                            y: -3
                            width: 7
                            height: 7
                            radius: 3.5
                            color: Theme.palette.warning
                            visible: scale > 0.001
                            scale: root.showsPendingDot ? 1 : 0.00001
                            opacity: root.showsPendingDot ? 1 : 0

                            Behavior on scale {
                                NumberAnimation {
                                    duration: Theme.motion.quickDuration
                                    easing: Theme.motion.quickEasing
                                }
                            }
                        }
                    }
                }

                Kit.HelpTip {
                    text: "Ход работы (Ctrl+Alt+I)"
                }
            }
        }

        Item {
            id: detailColumn

            objectName: "detailColumn"
            y: toolbar.height
            width: detailGroup.width - (root.showsInspector ? 341 : 0)
            height: detailGroup.height - y
        }

        Rectangle {
            objectName: "inspectorSeparator"
            x: detailColumn.width
            width: 1
            height: detailGroup.height
            visible: root.showsInspector
            color: Appearance.glass ? Theme.palette.columnDivider : Theme.palette.border
        }

        Rectangle {
            id: inspectorColumn

            objectName: "inspectorColumn"
            x: detailColumn.width + 1
            width: Theme.layout.inspectorWidth
            height: detailGroup.height
            visible: root.showsInspector
            color: Appearance.glass ? "transparent" : Theme.palette.panel
        }

        // Always drawn: between the rail or the sidebar and the detail column.
        Rectangle {
            objectName: "detailEdge"
            width: 1
            height: detailGroup.height
            color: Theme.palette.columnDivider
        }

        // The resize handle over the sidebar's edge: 4 points over the sidebar, 5 over the detail.
        MouseArea {
            id: handle

            property real pressX: 0
            property bool moved: false

            objectName: "resizeHandle"
            x: -4
            width: 9
            height: detailGroup.height
            visible: root.showsSidebar
            hoverEnabled: true
            cursorShape: Qt.SizeHorCursor
            preventStealing: true
            Accessible.ignored: true

            onPressed: mouse => {
                handle.pressX = handle.mapToGlobal(mouse.x, 0).x;
                handle.moved = false;
            }
            onPositionChanged: mouse => {
                if (!handle.pressed)
                    return;
                const translation = handle.mapToGlobal(mouse.x, 0).x - handle.pressX;
                if (!handle.moved && Math.abs(translation) < 1)
                    return;
                handle.moved = true;
                widthSetting.dragTo(translation);
            }
            onReleased: widthSetting.endDrag()
            onCanceled: widthSetting.endDrag()
        }
    }
}
