pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// A strip control that opens a menu: its label with the one chevron, lit by the hover wash
// while the pointer is over it, always as wide as its title needs. `entries` are the menu's
// (see Kit.Menu); choosing one emits `activated` with its index and adds nothing else.
T.AbstractButton {
    id: control

    property string systemImage
    property string title
    property color tint: Theme.palette.textPrimary
    property string help
    property var entries: []
    // Made at the first click: a menu per control would weigh on the composer's first frame.
    property Kit.Menu menu: null
    readonly property bool isMenuOpen: menu !== null && menu.opened

    signal activated(int index)

    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: title
    Accessible.description: help
    onClicked: {
        if (control.menu === null)
            control.menu = menuComponent.createObject(control);
        control.menu.open();
    }

    background: Rectangle {
        radius: 8
        color: Theme.palette.hoverOverlay
        opacity: control.hovered ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.standardDuration
                easing: Theme.motion.standardEasing
            }
        }
    }

    contentItem: StripLabel {
        systemImage: control.systemImage
        title: control.title
        tint: control.tint
        showsChevron: true
    }

    Kit.HelpTip {
        text: control.help
    }

    Component {
        id: menuComponent

        Kit.Menu {
            objectName: "stripMenu"
            entries: control.entries
            onActivated: (index) => control.activated(index)
        }
    }
}
