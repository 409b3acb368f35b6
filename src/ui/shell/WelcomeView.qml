import QtQuick
import Velmorix.Design

// The launch screen: the large brand loader in the middle of the window, nothing else.
Rectangle {
    color: Theme.palette.windowBackground

    BrandLoader {
        objectName: "welcomeLoader"
        anchors.centerIn: parent
        size: "large"
    }
}
