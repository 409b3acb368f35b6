import QtQuick
import Velmorix.Design
import Velmorix.UI.Composer

// The permission-mode menu of the button row: the current mode's face, the offered modes, and
// the confirmation before full access is taken from another mode.
StripMenu {
    id: root

    property ComposerController controller: null
    readonly property bool isConfirmingFullAccess: confirmation.opened

    objectName: "modeMenu"
    systemImage: controller ? controller.modeSymbol : ""
    title: controller ? controller.modeTitle : ""
    tint: controller ? Theme.palette[controller.modeTint] : Theme.palette.textSecondary
    help: controller ? controller.modeHelp : ""
    entries: controller ? controller.modeMenuItems : []
    onActivated: (index) => {
        if (root.controller.chooseMode(entries[index].mode))
            confirmation.open();
    }

    FullAccessConfirmation {
        id: confirmation

        objectName: "fullAccessConfirmation"
        isDefaultFolder: root.controller ? root.controller.isDefaultFolderInEffect : false
        onConfirmed: root.controller.confirmFullAccess()
    }
}
