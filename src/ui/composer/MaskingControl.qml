import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The masking switch of the button row, only where the user may switch masking: a mask on the
// accent wash while masking is on. Turning it on is immediate; turning it off is written only
// after the user agrees to the warning (Return and Escape cancel it).
GhostButton {
    id: control

    property ComposerController controller: null
    readonly property bool isOn: controller ? controller.maskingOn : true
    readonly property bool isConfirming: confirmation.opened
    readonly property color iconColor: isOn ? Theme.palette.accent : Theme.palette.textSecondary

    visible: controller ? controller.maskingAvailable : false
    pill: true
    padding: 0
    implicitWidth: 30
    implicitHeight: 30
    focusPolicy: Qt.TabFocus
    Accessible.name: "Маскирование"
    Accessible.description: isOn ? "включено" : "выключено"
    Accessible.selectable: true
    Accessible.selected: isOn
    onClicked: {
        if (isOn)
            confirmation.open();
        else
            controller.setMaskingOn(true);
    }

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.isOn ? Theme.palette.accentTint : "transparent"
        }

        MaskIcon {
            anchors.centerIn: parent
            color: control.iconColor
        }
    }

    Kit.HelpTip {
        text: control.isOn ? "Маскирование включено" : "Маскирование выключено"
    }

    Kit.ConfirmDialog {
        id: confirmation

        objectName: "maskingConfirmation"
        title: "Отключение маскирования"
        message: "Вы отключаете маскирование данных. В этом режиме текст запроса не будет "
                 + "обезличен и будет отправлен напрямую в OpenRouter без обезличивания "
                 + "персональных данных. Не передавайте персональные данные, коммерческую тайну "
                 + "и иную конфиденциальную информацию, если у вас нет законных оснований и "
                 + "необходимых разрешений на такую передачу. Подтверждая отключение "
                 + "маскирования, вы принимаете ответственность за содержание отправляемого "
                 + "запроса."
        confirmText: "Согласен"
        cancelText: "Отмена"
        onConfirmed: control.controller.setMaskingOn(false)
    }
}
