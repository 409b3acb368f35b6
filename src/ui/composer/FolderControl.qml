import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The folder slot of the composer's strip, drawn from the controller's folder state: a fixed
// label, the unavailable-folder button, a button that asks for a folder, the folder menu, or
// nothing. Choices go through the controller; "Другая папка…" and the ask button emit
// `chooseFolder`.
Item {
    id: root

    property ComposerController controller: null
    readonly property string folderState: controller ? controller.folderState : "hidden"

    signal chooseFolder

    visible: folderState !== "hidden"
    implicitWidth: folderState === "fixed" ? fixedLabel.implicitWidth
                   : folderState === "unavailable" ? unavailable.implicitWidth
                   : folderState === "empty" ? askButton.implicitWidth
                   : folderState === "choice" ? folderMenu.implicitWidth : 0
    implicitHeight: 28

    StripLabel {
        id: fixedLabel

        objectName: "folderLabel"
        visible: root.folderState === "fixed"
        width: root.width
        systemImage: root.controller ? root.controller.folderSymbol : ""
        title: root.controller ? root.controller.folderTitle : ""
        tint: Theme.palette.textPrimary
        Accessible.role: Accessible.StaticText
        Accessible.name: title
        Accessible.description: root.controller ? root.controller.folderHelp : ""

        Kit.HelpTip {
            text: fixedLabel.Accessible.description
        }
    }

    UnavailableFolderButton {
        id: unavailable

        objectName: "unavailableFolderButton"
        visible: root.folderState === "unavailable"
        hint: root.controller ? root.controller.folderHint : ""
    }

    GhostButton {
        id: askButton

        objectName: "chooseFolderButton"
        visible: root.folderState === "empty"
        radius: 8
        padding: 0
        focusPolicy: Qt.TabFocus
        Accessible.name: "Выбрать папку"
        Accessible.description: root.controller ? root.controller.folderHelp : ""
        onClicked: root.chooseFolder()

        contentItem: StripLabel {
            systemImage: "folder"
            title: "Выбрать папку"
            tint: Theme.palette.textPrimary
        }

        Kit.HelpTip {
            text: askButton.Accessible.description
        }
    }

    StripMenu {
        id: folderMenu

        objectName: "folderMenu"
        visible: root.folderState === "choice"
        systemImage: root.controller ? root.controller.folderSymbol : "folder"
        title: root.controller ? root.controller.folderTitle : ""
        tint: root.controller ? Theme.palette[root.controller.folderTint]
                              : Theme.palette.textPrimary
        help: root.controller ? root.controller.folderHelp : ""
        entries: root.controller ? root.controller.folderMenuItems : []
        onActivated: (index) => {
            const entry = entries[index];
            if (entry.kind === "folder")
                root.controller.chooseFolder(entry.folderID);
            else if (entry.kind === "noFolder")
                root.controller.clearFolder();
            else if (entry.kind === "otherFolder")
                root.chooseFolder();
        }
    }
}
