import QtQuick
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The question asked before the full-access mode is taken, here and in the folder settings;
// `isDefaultFolder` adds that the mode holds in every chat without a chosen folder. Only the
// confirm button takes it.
Kit.ConfirmDialog {
    property bool isDefaultFolder: false

    title: "Разрешить всё?"
    message: ComposerLogic.fullAccessMessage(isDefaultFolder)
    confirmText: "Разрешить всё"
    cancelText: "Отмена"
    destructive: true
}
