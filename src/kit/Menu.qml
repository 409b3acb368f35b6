import QtQuick
import Velmorix.Kit

// A themed menu in a popover under (or over) its control. `entries` are plain objects:
// {text, systemImage (optional), checked (optional), isDivider (optional)}; texts are shown as
// plain text. Choosing an entry (click, or Return or Space on the highlighted one, once however
// long the key is held) closes the menu, then emits `activated` with its index; the arrows move
// the highlight, Escape closes.
Popover {
    id: menu

    property var entries: []

    signal activated(int index)

    padding: 5

    onAboutToShow: contentItem.highlighted = -1

    contentItem: MenuList {
        entries: menu.entries
        focus: true
        onChosen: (index) => {
            menu.close();
            menu.activated(index);
        }
    }
}
