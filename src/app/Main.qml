import QtQuick
import QtQuick.Window
import Velmorix.Design
import Velmorix.UI.AppModel

// The main window. Hidden until the program shows it; closing it only hides it, and showing it
// again keeps the model's current state.
Window {
    id: window

    required property var appModel

    title: "Velmorix"
    width: 1180
    height: 760
    minimumWidth: 880
    minimumHeight: 560
    flags: Qt.Window
    visible: false
    color: Theme.palette.windowBackground

    RootView {
        anchors.fill: parent
        appModel: window.appModel
    }
}
