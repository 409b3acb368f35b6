import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The button row's model button: the shown model's icon and name with a chevron, as wide as the
// name needs. A click hands the offer to `interceptor` when one is set, else opens the model list
// in a popover (above the button when the window has no room below); a pick writes the model
// through the controller and closes the list.
GhostButton {
    id: control

    property ComposerController controller: null
    // A function taking {models, selectedID, select(modelID)}, for hosts that show the list
    // themselves.
    property var interceptor: null
    readonly property bool isModelPickerPresented: picker.opened
    readonly property string modelID: controller ? controller.shownModelID : ""
    readonly property string modelName: controller ? controller.shownModelName : ""

    radius: 8
    padding: 0
    focusPolicy: Qt.TabFocus
    Accessible.name: "Модель: " + modelName
    Accessible.description: "Открывает список моделей"
    onClicked: {
        if (interceptor) {
            const target = controller;
            interceptor({
                models: target.models,
                selectedID: modelID,
                select: id => target.chooseModel(id)
            });
            return;
        }
        picker.open();
    }

    contentItem: StripLabel {
        title: control.modelName
        tint: Theme.palette.textPrimary
        showsChevron: true
        modelID: control.modelID
    }

    Kit.HelpTip {
        text: "Модель"
    }

    Kit.Popover {
        id: picker

        objectName: "modelPopover"
        alignment: "trailing"
        padding: 0

        contentItem: ModelPickerList {
            objectName: "modelPickerList"
            focus: true
            models: control.controller ? control.controller.models : []
            selectedID: control.modelID
            onSelect: (id) => {
                control.controller.chooseModel(id);
                picker.close();
            }
            onCancel: picker.close()
        }
    }
}
